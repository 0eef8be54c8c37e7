# Front door of the build. Every target installs missing Debian packages first,
# so a fresh machine needs nothing but these commands.
#   make run     build (optimised) and start the application
#   make test    build with AddressSanitizer + UBSan and run every test,
#                then run the threaded tests again under ThreadSanitizer
#                (the dev presets of CMakePresets.json: warnings are errors)
#   make test-release  build Release with the tests and run them once
#                (the ci preset: warnings are errors)
#   make bench   build (optimised) and run the benchmarks
#   make fuzz    fuzz the grid's XML readers with libFuzzer for FUZZ_SECONDS
#   make install   build (optimised) and install under PREFIX (DESTDIR honoured)
#   make package   build (optimised) and make the Debian package in build/release
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

FUZZ_SECONDS ?= 60

.PHONY: deps run build test test-asan test-tsan test-release bench fuzz install package clean

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DIMVARO_TESTS=OFF
	cmake --build build/release -j $(JOBS)

run: build
	./build/release/imvaro

test: test-tsan test-asan

test-asan: deps
	cmake --preset dev
	cmake --build build/asan -j $(JOBS)
	ctest --test-dir build/asan --output-on-failure -j $(JOBS)

test-tsan: deps
	cmake --preset dev-tsan
	cmake --build build/tsan -j $(JOBS)
	ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -L threads

test-release: deps
	cmake --preset ci
	cmake --build build/ci-release -j $(JOBS)
	ctest --test-dir build/ci-release --output-on-failure -j $(JOBS)

bench: deps
	@scripts/install-deps --bench
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DIMVARO_TESTS=OFF -DIMVARO_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@# Every benchmark program (not the _autogen folders beside them); a
	@# failing one is reported at the end, after compare.sh has run too.
	@failed=""; \
	for b in build/bench/bench/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  echo "== $$b"; "$$b" || failed="$$failed $$b"; \
	done; \
	bench/compare.sh || failed="$$failed bench/compare.sh"; \
	if [ -n "$$failed" ]; then echo "bench: failed:$$failed" >&2; exit 1; fi

fuzz: deps
	@scripts/install-deps --fuzz
	CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DIMVARO_TESTS=OFF \
	  -DIMVARO_BENCH=ON -DIMVARO_SANITIZE=address,undefined,fuzzer-no-link
	cmake --build build/fuzz -j $(JOBS) --target fuzz_grid_xml
	mkdir -p build/fuzz/corpus
	./build/fuzz/bench/fuzz_grid_xml -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
	  build/fuzz/corpus bench/fuzz_seeds

# cmake --install reads DESTDIR from the environment; make exports it when
# it is given on the command line.
install: build
	cmake --install build/release --prefix $(PREFIX)

package: build
	cmake --build build/release --target package

clean:
	rm -rf build
