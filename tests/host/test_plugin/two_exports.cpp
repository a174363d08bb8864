// A control for the one-export check: a shared object built without the version script that
// exports a second function next to the entry.
extern "C" __attribute__((visibility("default"))) const void* zintaro_dll_entrypoint(const void*, const void*) {
  return nullptr;
}
extern "C" __attribute__((visibility("default"))) int leaked_helper(int value) { return value + 1; }
