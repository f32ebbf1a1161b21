#pragma once

namespace lv {

// Sine and cosine computed by the program itself, in plain double arithmetic, so the picture does
// not depend on which C library rounds them: glibc, mingw's and the browser's libm each give their
// own last bits, and a table or a rotation built from those bits would draw different frames.
// Accurate to about one unit in the last place of a double; the float forms round that result,
// which is the correctly rounded float for all but a vanishing share of arguments.
double portableSin(double x);
double portableCos(double x);
float portableSin(float x);
float portableCos(float x);

}  // namespace lv
