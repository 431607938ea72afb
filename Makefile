# make run    installs what is missing, builds, builds the demo data and runs
#             the game headless for a few seconds of game time, leaving a
#             screenshot of the last frame.
# make test   installs what is missing, builds and runs every test.
#             SANITIZE=1 builds and tests with AddressSanitizer and
#             UndefinedBehaviorSanitizer (in build-san/).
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

.PHONY: all deps configure build run test clean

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

clean:
	rm -rf build build-san
