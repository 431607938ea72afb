# make run    installs what is missing, builds the game, its tools and the
#             demo data, and runs the game: in a window until it is closed
#             when a display is set (DISPLAY), else headless for FRAMES
#             presented frames, leaving a screenshot of the last one.
# make test   installs what is missing, builds everything (tests and
#             benchmarks too) and runs every test.
#             SANITIZE=1 builds and tests with AddressSanitizer and
#             UndefinedBehaviorSanitizer (in build-san/).
# make test-repeat  runs the built suite REPEAT times over (default 10), in
#             parallel on every core.
# make memcheck  builds without sanitizers (in build-mc/) and runs every test
#             under valgrind's memcheck: a read of uninitialised memory, an
#             invalid access or a use of freed memory fails the test.
#
# make fuzz   builds the libFuzzer targets of tests/fuzz with clang (in
#             build-fuzz/, everything instrumented, with AddressSanitizer and
#             UndefinedBehaviorSanitizer) and their seeds (build-fuzz/fuzz-seeds,
#             from the demo data and the tools' writers), then runs each for
#             FUZZ_TIME seconds from its seeds (scripts/fuzz.sh). It fails on
#             a crash, leak or sanitizer report, printing the log's end and
#             the path of the input that caused it (build-fuzz/fuzz/<Target>/).
#
# RUN_ARGS are handed to the game (platform options and game switches).

SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-san
CMAKE_FLAGS += -DQE_SANITIZE=ON
else
BUILD_DIR ?= build
endif

JOBS ?= $(shell nproc)
FRAMES ?= 650
# What a headless run presses (unless RUN_ARGS gives a script of its own).
PLAY_PAD ?= data/ui/play.pad
SCREENSHOT ?= $(BUILD_DIR)/screenshot.png
RUN_ARGS ?=
FUZZ_TIME ?= 20
FUZZ_DIR ?= build-fuzz

.PHONY: all deps configure build run test fuzz clean

all: build

deps:
	@sh scripts/install-deps.sh $(BUILD_DIR)

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) > /dev/null

build: configure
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

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The suite again REPEAT times over, every test beside the others on all
# cores: what passes one run in a few dozen fails here.
REPEAT ?= 10
.PHONY: test-repeat
test-repeat: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --repeat until-fail:$(REPEAT)

MEMCHECK_DIR ?= build-mc

.PHONY: memcheck
memcheck: deps
	@cmake -S . -B $(MEMCHECK_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQE_MEMCHECK=ON \
	    -DQE_TEST_TIMEOUT=600 > /dev/null
	@cmake --build $(MEMCHECK_DIR) -j $(JOBS)
	@cd $(MEMCHECK_DIR) && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DQE_FUZZ=ON -DQE_SANITIZE=ON \
	    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets fuzz_seeds
	@sh scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_TIME)

clean:
	rm -rf build build-san build-fuzz build-mc
