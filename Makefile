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
	@scripts/bench-reveng $(BENCHBUILD) postgresql
	@scripts/bench-odbc $(BENCHBUILD)

# Seconds per target; the corpus each run grows is kept for the next one
# (<build>/corpus), the seeds are laid out by the build (<build>/seeds).
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps fuzz
	@cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBRINDLE_BUILD_TESTS=OFF -DBRINDLE_BUILD_FUZZ=ON >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzz_all
	@for f in $(FUZZBUILD)/tests/fuzz/fuzz_*; do \
	  [ -f "$$f" ] && [ -x "$$f" ] || continue; \
	  n=$$(basename $$f); echo "== $$n"; mkdir -p $(FUZZBUILD)/corpus/$$n $(FUZZBUILD)/seeds/$$n; \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=10 \
	    $(FUZZBUILD)/corpus/$$n $(FUZZBUILD)/seeds/$$n || exit 1; done

clean:
	rm -rf $(BUILD) $(BENCHBUILD) $(FUZZBUILD)
