// Macros that stamp named entry points, and the one list of legal samplers.
//
// Entry points are the only functions in the binary: everything else is inlined into them. They
// are local symbols with unmangled names, so that a debugger shows which one ran.
#pragma once

#include "common/unit.h"

// Defines the function `name`, whose symbol is __<name><suffix>, with the given statements.
#define QUADREL_ENTRY(name, Result, parameters, ...)            \
  static Result name parameters asm("__" #name QUADREL_SUFFIX); \
  [[gnu::noinline, gnu::used]] static Result name parameters { __VA_ARGS__; }

// Defines one entry point per sampler of the list, and `family`, a Family that holds them.
// The expression that they return sees its sampler as the constant `sampler`.
#define QUADREL_FAMILY(family, SAMPLERS, Result, parameters, ...)          \
  SAMPLERS(QUADREL_DEFINE_MEMBER, family, Result, parameters, __VA_ARGS__) \
  constexpr auto family = Family<Result parameters> {}                     \
  SAMPLERS(QUADREL_ADD_MEMBER, family);

#define QUADREL_DEFINE_MEMBER(name, index, family, Result, parameters, ...)                  \
  QUADREL_ENTRY(family##_##name, Result, parameters, constexpr SamplerIndex sampler = index; \
                return __VA_ARGS__)
#define QUADREL_ADD_MEMBER(name, index, family) .with(index, family##_##name)

// A list calls X(name, index, ...) for each of its samplers.
#define QUADREL_INDEX(coordinates, filter, addressing) \
  (SamplerIndex(Coordinates::coordinates, FilterMode::filter, AddressMode::addressing))
#define QUADREL_SAMPLER(coordinates, filter, addressing, X, ...)                           \
  X(coordinates##_##filter##_##addressing, QUADREL_INDEX(coordinates, filter, addressing), \
    __VA_ARGS__)

#define QUADREL_SAMPLERS_WITH(filter, ...)                       \
  QUADREL_SAMPLER(unnormalized, filter, clamp_none, __VA_ARGS__) \
  QUADREL_SAMPLER(unnormalized, filter, clamp, __VA_ARGS__)      \
  QUADREL_SAMPLER(unnormalized, filter, clamp_edge, __VA_ARGS__) \
  QUADREL_SAMPLER(normalized, filter, clamp_none, __VA_ARGS__)   \
  QUADREL_SAMPLER(normalized, filter, clamp, __VA_ARGS__)        \
  QUADREL_SAMPLER(normalized, filter, clamp_edge, __VA_ARGS__)   \
  QUADREL_SAMPLER(normalized, filter, clamp_repeat, __VA_ARGS__) \
  QUADREL_SAMPLER(normalized, filter, clamp_mirrored_repeat, __VA_ARGS__)

#define QUADREL_NEAREST_SAMPLERS(...) QUADREL_SAMPLERS_WITH(nearest, __VA_ARGS__)
#define QUADREL_ALL_SAMPLERS(...) \
  QUADREL_SAMPLERS_WITH(nearest, __VA_ARGS__) QUADREL_SAMPLERS_WITH(linear, __VA_ARGS__)

// Integer coordinates leave only the addressing open, so only that is named.
#define QUADREL_INTEGER_SAMPLERS(X, ...)                                       \
  X(clamp_none, QUADREL_INDEX(unnormalized, nearest, clamp_none), __VA_ARGS__) \
  X(clamp, QUADREL_INDEX(unnormalized, nearest, clamp), __VA_ARGS__)           \
  X(clamp_edge, QUADREL_INDEX(unnormalized, nearest, clamp_edge), __VA_ARGS__)

namespace quadrel::QUADREL_UNIT {

// The entry points of one block, by sampler. It exists at compile time only.
template <class Function>
struct Family {
  std::array<Function*, blockSize> members{};

  constexpr Function* operator[](SamplerIndex sampler) const { return members[sampler.value]; }

  constexpr Family with(SamplerIndex sampler, Function* member) const {
    Family extended = *this;
    extended.members[sampler.value] = member;
    return extended;
  }
};

}  // namespace quadrel::QUADREL_UNIT
