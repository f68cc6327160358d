#!/usr/bin/env bash
# Checks what a host relies on in the binary itself. Usage: library_shape.sh libquadrel.so
set -euo pipefail
export LC_ALL=C

library=$1
status=0

# Fails, naming the fault, if there is any evidence for it.
forbid() {
  local fault=$1 evidence=$2
  [[ -n $evidence ]] || return 0
  echo "FAILED: $fault"
  head -n 20 <<<"$evidence"
  status=1
}

# Read first, so that a tool that fails stops the test and is not taken for a lack of evidence.
exports=$(nm --dynamic --defined-only --just-symbols "$library")
symbols=$(nm "$library")
dynamic=$(readelf --wide --dynamic "$library")
segments=$(readelf --wide --segments "$library")
code=$(objdump --disassemble --no-show-raw-insn "$library")

forbid "the exports are not the six tables" \
  "$(diff <(printf '%s\n' __FunctionTable{,Transposed}_{SSE3,SSE41,AVX10} | sort) - <<<"$exports")"

forbid "it needs more than the C library" \
  "$(awk '/\(NEEDED\)/ && !/\[libc\.so/' <<<"$dynamic"; awk '$1 == "U" && !/@GLIBC_/' <<<"$symbols")"

# Fills of its own output are all that it may ask of the C library: no allocation, no I/O.
forbid "it calls the C library for more than filling memory" \
  "$(awk '$1 == "U" && $2 !~ /^memset@/' <<<"$symbols")"

forbid "it runs code when loaded or unloaded" "$(awk '$2 ~ /INIT|FINI/' <<<"$dynamic")"

# The loader write-protects the GNU_RELRO range after relocating, so that must cover all the data.
read -r protected_start protected_size < <(
  awk '$1 == "GNU_RELRO" { print $3, $6 } END { print 0, 0 }' <<<"$segments")
forbid "it has writable state" "$(
  while read -r type _ start _ _ size flags; do
    [[ $type == TLS || ($type == LOAD && $flags == *W*) ]] || continue
    if [[ $type == TLS ]] ||
      ((start < protected_start || start + size > protected_start + protected_size)); then
      echo "$type segment of $size bytes at $start"
    fi
  done <<<"$segments"
)"

forbid "a helper was not inlined" "$(awk '$2 ~ /^[tTwW]$/ && $3 ~ /^_Z/' <<<"$symbols")"

# 32-bit code finds its own address by calling the next instruction, which pops it: that is no call.
forbid "a single-pixel or four-pixel function makes a call" "$(awk '
  /^[0-9a-f]+ </ {
    name = $2
    leaf = name ~ /^<__((read|write)4?_[123]d|convert_pixel)_/
    leaves += leaf
  }
  target != "" && $1 != target ":" { print call }
  { target = "" }
  leaf && $2 ~ /^call/ { target = $3; call = name $0 }
  END { if (!leaves) print "no such function is named in the symbol table" }' <<<"$code")"

exit "$status"
