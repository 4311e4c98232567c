# One-command set-up on a fresh Debian 12 machine: `make run`, `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
SUDO    := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

PACKAGES := build-essential cmake pkg-config \
  qt6-base-dev qt6-translations-l10n libqt6printsupport6 \
  libxlsxwriter-dev libcanberra-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  fonts-ipafont-gothic fonts-ipafont-mincho

.PHONY: deps build run test bench clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/Makefile
	cmake --build $(BUILD) -j$(JOBS)

run: deps build
	SEKISAN_HOME=$(CURDIR)/$(BUILD)/home $(BUILD)/sekisan $(ARGS)

test: deps build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DSEKISAN_BENCH=ON -DSEKISAN_TESTS=OFF
	cmake --build $(BUILD)-bench -j$(JOBS)
	@if [ -x $(BUILD)-bench/bench/sekisan_bench ]; then $(BUILD)-bench/bench/sekisan_bench; else echo "no benchmarks yet"; fi

clean:
	rm -rf $(BUILD) $(BUILD)-bench
