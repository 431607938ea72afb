# The project's commands; `make help` lists them with the variables they read.
#
# Two trees: build/ (the compiler's defaults, RelWithDebInfo) for the game,
# the suite, memcheck and the benchmarks, and build-san/ (clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer) for the sanitizer suite
# and the fuzz targets.

SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-san
CMAKE_FLAGS += -DQE_SANITIZE=ON -DQE_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
else
BUILD_DIR ?= build
endif
SAN_DIR ?= build-san
# A sanitizer tree that an older checkout made with GCC starts afresh with
# clang (CMake would otherwise stop once on the changed compiler).
CLANG_TREE = if [ -f $(1)/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' $(1)/CMakeCache.txt; then \
    echo "$(1) was made with another compiler: starting it afresh with clang"; rm -rf $(1); fi

JOBS ?= $(shell nproc)
FRAMES ?= 1150
# What a headless run presses (unless RUN_ARGS gives a script of its own).
PLAY_PAD ?= data/ui/play.pad
SCREENSHOT ?= $(BUILD_DIR)/screenshot.png
RUN_ARGS ?=
REPEAT ?= 10
REPEAT_THREADS ?= 20
REPEAT_LONG ?= 3
FUZZ_TIME ?= 20
BENCH_ARGS ?=
BENCH_OUT ?= $(BUILD_DIR)/bench-results
CTEST_ARGS ?=
# Tests to a valgrind process in make memcheck: one each when CTEST_ARGS
# picks tests by name (a group is named after its first test only).
MEMCHECK_GROUP ?= $(if $(strip $(CTEST_ARGS)),1,8)

.PHONY: all help deps deps-test configure configure-test build build-test run test test-repeat memcheck fuzz bench bench-smoke clean

all: build

help:
	@echo "make run          install what the game needs, build it and its demo data, and play:"
	@echo "                  in a window when DISPLAY is set, else headless for FRAMES frames"
	@echo "                  with a screenshot of the last one (SCREENSHOT)"
	@echo "make test         install the test tools too, build everything and run every test"
	@echo "make test SANITIZE=1  the same in build-san/: clang with AddressSanitizer and UBSan"
	@echo "make test-repeat  the built suite again in random order: REPEAT times, the tests labelled"
	@echo "                  'threads' (the game, the pipeline, threads) REPEAT_THREADS times and"
	@echo "                  those labelled 'long' (seconds of play) REPEAT_LONG times"
	@echo "make memcheck     every test of build/ under valgrind's memcheck"
	@echo "make fuzz         every fuzz target for FUZZ_TIME seconds from its seeds, side by side"
	@echo "                  (built in build-san/)"
	@echo "make bench        every benchmark, figures as JSON in BENCH_OUT"
	@echo "make bench-smoke  every benchmark once, for a single iteration (CI)"
	@echo "make clean        remove the build trees"
	@echo
	@echo "Variables:"
	@echo "  JOBS=$(JOBS)            parallel compile and test jobs (default: the cores)"
	@echo "  FRAMES=$(FRAMES)          frames of a headless make run"
	@echo "  RUN_ARGS=...        options and switches for the game (qegame --help lists them)"
	@echo "  PLAY_PAD=$(PLAY_PAD)  the pad script of a headless make run"
	@echo "  SCREENSHOT=FILE     the headless make run's picture"
	@echo "  SANITIZE=1          build and test in build-san/ with the sanitizers"
	@echo "  BUILD_DIR=DIR       the tree to use (build, or build-san with SANITIZE=1)"
	@echo "  CTEST_ARGS=...      more ctest options for make test, test-repeat and memcheck,"
	@echo "                      e.g. CTEST_ARGS='-R DemoReplay'"
	@echo "  REPEAT=$(REPEAT) REPEAT_THREADS=$(REPEAT_THREADS) REPEAT_LONG=$(REPEAT_LONG)  runs of make test-repeat"
	@echo "  FUZZ_TIME=$(FUZZ_TIME)         seconds each fuzz target runs"
	@echo "  BENCH_ARGS=...      options for the benchmark programs, e.g. --benchmark_filter=BM_Gx"
	@echo "  BENCH_OUT=DIR       where make bench writes its figures"

# What building and running the game needs.
deps:
	@sh scripts/install-deps.sh run $(BUILD_DIR)

# And what the tests, the sanitizers, memcheck, fuzzing and benchmarks need.
deps-test:
	@sh scripts/install-deps.sh test $(BUILD_DIR)

# The two differ only in what they install first.
define CONFIGURE_TREE
	@$(if $(filter 1,$(SANITIZE)),$(call CLANG_TREE,$(BUILD_DIR)))
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) > /dev/null
endef

configure: deps
	$(CONFIGURE_TREE)

configure-test: deps-test
	$(CONFIGURE_TREE)

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

build-test: configure-test
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# In a window without --frames, so that it runs until closed; headless (no
# display, or --headless among RUN_ARGS) for FRAMES frames with a screenshot.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target qegame demo_data
	@if [ -n "$$DISPLAY" ] && ! printf ' %s ' $(RUN_ARGS) | grep -q -- ' --headless '; then \
	    echo $(BUILD_DIR)/game/qegame $(RUN_ARGS); \
	    $(BUILD_DIR)/game/qegame $(RUN_ARGS); \
	else \
	    pad="--pad-script $(PLAY_PAD)"; \
	    if printf ' %s ' $(RUN_ARGS) | grep -q -- ' --pad-script'; then pad=""; fi; \
	    echo $(BUILD_DIR)/game/qegame --headless --frames $(FRAMES) --screenshot $(SCREENSHOT) $$pad $(RUN_ARGS); \
	    $(BUILD_DIR)/game/qegame --headless --frames $(FRAMES) --screenshot $(SCREENSHOT) $$pad $(RUN_ARGS); \
	fi

test: build-test
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# The suite again in random order, every test beside the others on all
# cores: what fails one run in a few fails here. The tests that start
# threads, the game or the pipeline, where a race shows, run more often;
# those that play the game for seconds (labelled long) less.
test-repeat: build-test
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --schedule-random --repeat until-fail:$(REPEAT) \
	    -LE '^(threads|long)$$' $(CTEST_ARGS)
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --schedule-random --repeat until-fail:$(REPEAT_THREADS) \
	    -L '^threads$$' -LE '^long$$' $(CTEST_ARGS)
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --schedule-random --repeat until-fail:$(REPEAT_LONG) \
	    -L '^long$$' $(CTEST_ARGS)

# The same binaries, every test under valgrind (cmake/QECTestAdd.cmake),
# eight tests of a program to a valgrind process (its start is most of a
# short test's time) where the program allows it.
memcheck: build-test
	@cd $(BUILD_DIR) && QE_MEMCHECK=1 QE_MEMCHECK_GROUP=$(MEMCHECK_GROUP) ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

fuzz: deps-test
	@$(call CLANG_TREE,$(SAN_DIR))
	@cmake -S . -B $(SAN_DIR) -G Ninja -DQE_SANITIZE=ON -DQE_FUZZ=ON -DCMAKE_C_COMPILER=clang \
	    -DCMAKE_CXX_COMPILER=clang++ > /dev/null
	@cmake --build $(SAN_DIR) -j $(JOBS) --target fuzz_targets fuzz_seeds
	@sh scripts/fuzz.sh $(SAN_DIR) $(FUZZ_TIME) $(JOBS)

bench: build-test
	@mkdir -p $(BENCH_OUT)
	@for b in qe_bench qe_game_bench; do \
	    echo "$$b: figures in $(BENCH_OUT)/$$b.json"; \
	    $(BUILD_DIR)/bench/$$b --benchmark_out=$(BENCH_OUT)/$$b.json --benchmark_out_format=json \
	        $(BENCH_ARGS) || exit 1; \
	done

# One iteration of each: a benchmark that crashes or no longer runs fails;
# the figures mean nothing here.
bench-smoke: build-test
	@for b in qe_bench qe_game_bench; do \
	    echo "$$b: every benchmark once"; \
	    $(BUILD_DIR)/bench/$$b --benchmark_min_time=0 > $(BUILD_DIR)/bench/$$b-smoke.txt 2>&1; rc=$$?; \
	    if [ $$rc -ne 0 ]; then tail -n 40 $(BUILD_DIR)/bench/$$b-smoke.txt; echo "$$b failed (exit $$rc)"; exit 1; fi; \
	    echo "$$b: $$(grep -c '^BM_' $(BUILD_DIR)/bench/$$b-smoke.txt) benchmarks ran"; \
	done

clean:
	rm -rf build build-san
