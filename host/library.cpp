/*
 * Opens a shared library, finds the two function tables of one build and hands out their slots
 * after a bounds check. The build's name ends both table symbols, so the chosen build decides
 * which tables are looked up. Construction loads the library, then finds the tables, then tests
 * the processor, and a failure at any step throws.
 */
#include "host/library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace quadrel::host {
namespace {

std::shared_ptr<void> load(const std::string& path) {
  // RTLD_NOW resolves every symbol here, so an unresolved one fails the load instead of a later
  // call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error("cannot load " + path + ": " + dlerror());
  return {handle, dlclose};
}

template <class Table>
const Table* findTable(void* handle, const std::string& path, const std::string& name) {
  const void* table = dlsym(handle, name.c_str());
  if (table == nullptr) throw std::runtime_error(path + " has no table " + name);
  return static_cast<const Table*>(table);
}

template <class Table>
Slot slotOf(const Table& table, unsigned index) {
  if (index >= table.size()) {
    throw std::runtime_error("slot " + std::to_string(index) + " is beyond the table");
  }
  return table[index];
}

}  // namespace

std::string nameOf(Build build) {
  // Indexed by the enumerator's value, so the order must match that of Build.
  constexpr std::array names{"SSE3", "SSE41", "AVX10"};
  return names.at(static_cast<std::size_t>(build));
}

Build buildNamed(const std::string& name) {
  for (const Build build : allBuilds) {
    if (nameOf(build) == name) return build;
  }
  throw std::runtime_error("no build is named '" + name + "': use SSE3, SSE41 or AVX10");
}

bool processorSupports(Build build) {
  __builtin_cpu_init();  // The caller may be a static initialiser.
  if (build == Build::AVX10) return __builtin_cpu_supports("avx");
  if (build == Build::SSE41) return __builtin_cpu_supports("sse4.1");
  return __builtin_cpu_supports("sse2");
}

// SSE3 is the fallback and is returned untested; the Library constructor still checks it.
Build bestBuild() {
  if (processorSupports(Build::AVX10)) return Build::AVX10;
  return processorSupports(Build::SSE41) ? Build::SSE41 : Build::SSE3;
}

Library::Library(const std::string& path, Build build)
    : build_(build),
      handle_(load(path)),
      interleaved_(
          findTable<interleaved::Table>(handle_.get(), path, "__FunctionTable_" + nameOf(build))),
      transposed_(findTable<transposed::Table>(handle_.get(), path,
                                               "__FunctionTableTransposed_" + nameOf(build))) {
  // The members are already built, so throwing here destroys `handle_`, which drops this reference
  // to the library.
  if (!processorSupports(build)) {
    throw std::runtime_error("this processor cannot run the " + nameOf(build) + " build");
  }
}

Slot Library::slot(TableLayout layout, unsigned index) const {
  return layout == TableLayout::interleaved ? slotOf(*interleaved_, index)
                                            : slotOf(*transposed_, index);
}

}  // namespace quadrel::host
