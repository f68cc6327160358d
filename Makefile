# Short commands over CMake. Each installs the Debian packages that it lacks.
#
#   make           build/release/libquadrel.so
#   make example   sample a picture and save a contact sheet (BUILD=SSE3 names a build)
#   make test      the tests
#   make bench     the benchmark (BENCH_FLAGS=--brief for a quick pass)
#   make check     the tests under sanitizers, on old processors and in 32 bits; format and lint
#   make install   library and header, under PREFIX
#   make format    reformat the sources

PREFIX ?= /usr/local

NEED := scripts/install_packages.sh binutils clang cmake ninja-build
CONFIGURE := cmake --log-level=WARNING --preset
CTEST := ctest --output-on-failure --no-tests=error --parallel $(shell nproc) --test-dir
SOURCES := $(shell find include src host tests bench -name '*.h' -o -name '*.cpp')

.PHONY: library example test bench install format clean
.PHONY: check check-format check-tidy check-sanitize check-processors check-i386
# The commands share build/release and the package manager; Ninja supplies the parallelism.
.NOTPARALLEL:

library:
	@$(NEED)
	$(CONFIGURE) release
	cmake --build build/release --target quadrel

example:
	@$(NEED) libpng-dev
	$(CONFIGURE) release -DQUADREL_EXAMPLE=ON
	cmake --build build/release --target quadrel_example
	build/release/host/quadrel_example build/example.png $(BUILD)

test:
	@$(NEED) libgtest-dev
	$(CONFIGURE) release -DQUADREL_TESTS=ON
	cmake --build build/release --target quadrel_tests
	$(CTEST) build/release

bench:
	@$(NEED) libbenchmark-dev
	$(CONFIGURE) release -DQUADREL_BENCH=ON
	cmake --build build/release --target quadrel_bench
	build/release/bench/quadrel_bench $(BENCH_FLAGS)

install: library
	cmake --install build/release --prefix "$(PREFIX)"

format:
	@$(NEED) clang-format
	clang-format -i $(SOURCES)

clean:
	rm -rf build

check: check-format check-tidy check-sanitize check-processors check-i386

check-format:
	@$(NEED) clang-format
	@clang-format --dry-run --Werror $(SOURCES)

check-tidy:
	@$(NEED) clang-tidy libbenchmark-dev libgtest-dev libpng-dev
	$(CONFIGURE) release -DQUADREL_BENCH=ON -DQUADREL_EXAMPLE=ON -DQUADREL_TESTS=ON
	run-clang-tidy -quiet -p build/release

check-sanitize:
	@$(NEED) libclang-rt-dev libgtest-dev llvm
	$(CONFIGURE) sanitize
	cmake --build build/sanitize
	$(CTEST) build/sanitize

check-processors:
	@$(NEED) libgtest-dev qemu-user
	$(CONFIGURE) release -DQUADREL_TESTS=ON
	cmake --build build/release --target quadrel_tests
	$(CTEST) build/release -C Emulated -R OldestProcessor

check-i386:
	@$(NEED) g++-multilib googletest qemu-user
	$(CONFIGURE) i386
	cmake --build build/i386
	$(CTEST) build/i386
