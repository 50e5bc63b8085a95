// A library the dynamic-library tests load by its Windows name
// "peru_test_library.dll".

extern "C" __attribute__((visibility("default"))) int peruTestLibraryAnswer() { return 42; }
