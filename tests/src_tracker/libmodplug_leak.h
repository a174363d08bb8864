// libmodplug 0.8.9 leaks 86 bytes inside its ABC loader at every load of an ABC tune (a bare
// ModPlug_Load and ModPlug_Unload shows it). A test binary that loads ABC tunes includes this
// header in one source file to tell the sanitizer build's leak checker about that one leak; the
// loader's frame is only found by the slow unwinder. Every other leak is still reported.
#ifndef ZINTARO_TESTS_SRC_TRACKER_LIBMODPLUG_LEAK_H
#define ZINTARO_TESTS_SRC_TRACKER_LIBMODPLUG_LEAK_H

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:CSoundFile::ReadABC\n";
}
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "fast_unwind_on_malloc=0";
}

#endif
