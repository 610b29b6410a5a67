// A module that holds icons and nothing else.
extern "C" int VLIconsModule() { return 13; }
