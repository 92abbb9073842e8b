# The user-facing commands: make run, make test, make bench, make fuzz.
BUILD      ?= build
BENCHBUILD ?= build-bench
FUZZBUILD  ?= build-fuzz
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test bench fuzz deps configure build clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/brindle2

# The build and the tests use every core: the slow test programs run as
# several CTest tests (cmake/Brindle.cmake), so "ctest -j" has work for all.
# ccache (configured by CMakeLists.txt when installed) keeps its cache in the
# user's home, outside the clone: a CI job in a fresh clone on a machine that
# built the project before compiles only what changed.  CCACHE_DISABLE=1
# measures a clean build.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B $(BENCHBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DBRINDLE_BUILD_TESTS=OFF -DBRINDLE_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BENCHBUILD) -j $(JOBS)
	@for b in $(BENCHBUILD)/bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" || exit 1; fi; done
	@scripts/bench-reveng $(BENCHBUILD) postgresql mariadb firebird sqlite
	@scripts/bench-odbc $(BENCHBUILD)

# Seconds per target; the corpus each run grows is kept for the next one
# (<build>/corpus), the seeds are laid out by the build (<build>/seeds), an
# input that fails is written to <build>/artifacts.  An input may take a
# minute: the shipped definition file, a seed, takes some ten seconds of CPU
# under the sanitizers, and on a busy machine the clock runs on while the
# fuzzer waits for a core.
FUZZ_SECONDS ?= 60
# CI builds the targets unoptimised (FUZZ_BUILD_TYPE=Debug): under the
# sanitizers an optimised build of the libraries costs several times the CPU
# of an unoptimised one, and a smoke run of a few seconds per target needs
# no speed, only the proof that clang builds them and that the seeds pass.
FUZZ_BUILD_TYPE ?= RelWithDebInfo
fuzz:
	@scripts/install-deps fuzz
	@cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(FUZZ_BUILD_TYPE) \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBRINDLE_BUILD_TESTS=OFF -DBRINDLE_BUILD_FUZZ=ON >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_all
	@for f in $(FUZZBUILD)/tests/fuzz/fuzz_*; do \
	  [ -f "$$f" ] && [ -x "$$f" ] || continue; \
	  n=$$(basename $$f); echo "== $$n"; \
	  mkdir -p $(FUZZBUILD)/corpus/$$n $(FUZZBUILD)/seeds/$$n $(FUZZBUILD)/artifacts; \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=60 \
	    -artifact_prefix=$(FUZZBUILD)/artifacts/$$n- \
	    $(FUZZBUILD)/corpus/$$n $(FUZZBUILD)/seeds/$$n || exit 1; done

clean:
	rm -rf $(BUILD) $(BENCHBUILD) $(FUZZBUILD)
