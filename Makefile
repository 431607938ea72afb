# make run    installs what is missing, builds, builds the demo data and runs
#             the game headless for a few seconds of game time, leaving a
#             screenshot of the last frame.
# make test   installs what is missing, builds and runs every test.
#             SANITIZE=1 builds and tests with AddressSanitizer and
#             UndefinedBehaviorSanitizer (in build-san/).
#
# make fuzz   builds the libFuzzer targets of tests/fuzz with clang (in
#             build-fuzz/, everything instrumented, with AddressSanitizer and
#             UndefinedBehaviorSanitizer) and runs each for FUZZ_TIME seconds.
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
FRAMES ?= 120
SCREENSHOT ?= $(BUILD_DIR)/screenshot.png
RUN_ARGS ?=
FUZZ_TIME ?= 20
FUZZ_DIR ?= build-fuzz

.PHONY: all deps configure build run test fuzz clean

all: build

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@cmake --build $(BUILD_DIR) --target demo_data > /dev/null
	$(BUILD_DIR)/game/qegame --headless --frames $(FRAMES) --screenshot $(SCREENSHOT) $(RUN_ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DQE_FUZZ=ON -DQE_SANITIZE=ON \
	    -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets demo_data
	@for t in $$(cat $(FUZZ_DIR)/fuzz-targets.txt); do \
	    case $$t in \
	        RkvTableFuzz) seeds=$(FUZZ_DIR)/disc ;; \
	        TranslationFuzz) seeds=data/disc/Data ;; \
	        *) seeds= ;; \
	    esac; \
	    mkdir -p $(FUZZ_DIR)/corpus/$$t; \
	    echo "fuzzing $$t for $(FUZZ_TIME) s"; \
	    $(FUZZ_DIR)/tests/fuzz/$$t -max_total_time=$(FUZZ_TIME) -timeout=10 -rss_limit_mb=4096 \
	        $(FUZZ_DIR)/corpus/$$t $$seeds > $(FUZZ_DIR)/$$t.log 2>&1 \
	        || { tail -n 40 $(FUZZ_DIR)/$$t.log; exit 1; }; \
	    grep -h "^Done" $(FUZZ_DIR)/$$t.log || true; \
	done

clean:
	rm -rf build build-san build-fuzz
