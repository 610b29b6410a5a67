// A module that exists for its version data only.

extern "C" int VerTestModule() {
    return 1;
}
