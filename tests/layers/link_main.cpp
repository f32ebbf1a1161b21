// The entry point of the layer link checks: each one links a whole layer library with only the
// libraries its layer may use, so a call into any other layer leaves a symbol undefined and the
// link fails. Never run.
int main() { return 0; }
