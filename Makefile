# make run    installs what is missing, builds, starts the local club servers and plays the game
# make test   installs what is missing, builds with sanitizers, starts the test services, runs every test
# make bench  builds optimised and prints the benchmarks' figures
# make format formats every C++ source with the project's .clang-format
# make fuzz   runs every fuzz target FUZZ_SECONDS seconds (default 60)
# make package builds the Debian packages of the game and the club server and checks them with lintian
.PHONY: deps run test bench fuzz format package build-release build-test clean

deps:
	@scripts/install-deps.sh

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

build-test: deps
	@cmake --preset test >/dev/null
	@cmake --build --preset test

run: build-release
	@scripts/run.sh build/release

test: build-test
	@scripts/with-test-services.sh ctest --preset test

bench: build-release
	@scripts/bench.sh build/release

format: deps
	@scripts/format.sh

fuzz: deps
	@scripts/fuzz.sh

package:
	@scripts/package.sh

clean:
	rm -rf build
