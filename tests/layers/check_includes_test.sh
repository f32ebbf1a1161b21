#!/usr/bin/env bash
# The layering check itself: on a small tree that follows the layer table it passes, and each
# way of breaking a layer (an upward include, quoted or angled, a third-party header outside its
# folder, a folder the table does not know) makes it fail and name the file.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
check="$here/scripts/check-includes"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with the real layer table and one header in core and engine each.
makeTree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/docs" "$work/tree/src/core" "$work/tree/src/engine" "$work/tree/src/platform"
    cp "$here/docs/ARCHITECTURE.md" "$work/tree/docs/"
    printf '#pragma once\n#include "platform/clock.h"\n#include <cstdint>\n' > "$work/tree/src/core/ground.h"
    printf '#pragma once\n#include "core/ground.h"\n#include <core/ground.h>\n' > "$work/tree/src/engine/run.h"
    printf '#pragma once\n' > "$work/tree/src/platform/clock.h"
}

expect() {
    local want=$1 what=$2 pattern=$3
    local out rc
    out=$("$check" "$work/tree" 2>&1)
    rc=$?
    if [ "$want" = pass ] && [ $rc -ne 0 ]; then
        echo "FAIL: $what: the check failed: $out"; failures=$((failures + 1))
    elif [ "$want" = fail ] && { [ $rc -eq 0 ] || ! grep -q -- "$pattern" <<<"$out"; }; then
        echo "FAIL: $what: expected a failure naming '$pattern', got rc=$rc: $out"; failures=$((failures + 1))
    else
        echo "ok: $what"
    fi
}

makeTree
expect pass "a tree that follows the layers" ""

makeTree
echo '#include <engine/run.h>' >> "$work/tree/src/core/ground.h"
expect fail "an upward angled include" "src/core/ground.h includes engine/run.h: core may not include engine"

makeTree
echo '#include "engine/run.h"' >> "$work/tree/src/core/ground.h"
expect fail "an upward quoted include" "src/core/ground.h includes engine/run.h"

makeTree
echo '#include "../engine/run.h"' >> "$work/tree/src/core/ground.h"
expect fail "an upward include by a relative path" "core may not include engine"

makeTree
echo '#include <SDL.h>' >> "$work/tree/src/engine/run.h"
expect fail "SDL outside its backend" "src/engine/run.h includes SDL.h: only platform/sdl may include it"

makeTree
echo '#include <emscripten/html5.h>' >> "$work/tree/src/engine/run.h"
expect fail "emscripten outside the browser's backends" "src/engine/run.h includes emscripten/html5.h: only platform/web may include it"

makeTree
echo '#  include   <libavcodec/avcodec.h>' >> "$work/tree/src/core/ground.h"
expect fail "FFmpeg outside encode" "only encode may include it"

makeTree
mkdir -p "$work/tree/src/newfolder"
printf '#pragma once\n' > "$work/tree/src/newfolder/x.h"
expect fail "a folder without a row" "has no row in the layer table"

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
