# One-command set-up on a fresh Debian 12 machine: `make run`, `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
SUDO    := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

PACKAGES := build-essential cmake pkg-config \
  qt6-base-dev qt6-translations-l10n libqt6printsupport6 \
  libxlsxwriter-dev libcanberra-dev libzip-dev libpugixml-dev \
  poppler-utils libreoffice-calc-nogui \
  libgtest-dev libgmock-dev libbenchmark-dev \
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-crosextra-carlito \
  librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream xvfb libxcb1-dev
# The fuzzers (clang's libFuzzer and sanitizer runtimes).
FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60

.PHONY: deps build run test package bench fuzz clean

# Installs only what is missing; apt-get update runs only then.
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  command -v apt-get >/dev/null || { echo "missing packages:" $$missing "(install them; this needs Debian 12)"; exit 1; }; \
	  if [ -n "$(SUDO)" ] && ! command -v sudo >/dev/null; then echo "missing packages:" $$missing "(run make deps as root)"; exit 1; fi; \
	  echo "installing:" $$missing; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q || echo "apt-get update failed; trying the package lists at hand"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing < /dev/null; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

# deps first, then the build (never side by side under make -j).
run: deps
	@$(MAKE) --no-print-directory build
	SEKISAN_HOME=$(CURDIR)/$(BUILD)/home $(BUILD)/sekisan $(ARGS)

test: deps
	@$(MAKE) --no-print-directory build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j$(JOBS)

# The Debian package, in the build folder: apt install ./$(BUILD)/sekisan_<version>_<arch>.deb
package: deps
	@$(MAKE) --no-print-directory build
	cd $(BUILD) && cpack -G DEB

# Google Benchmark, Release build of its own; nothing to build without benchmarks.
bench: deps
	@if ls bench/*_bench.cpp >/dev/null 2>&1; then \
	  cmake -S . -B $(BUILD)-bench -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DSEKISAN_BENCH=ON -DSEKISAN_TESTS=OFF && \
	  cmake --build $(BUILD)-bench -j$(JOBS) --target sekisan_bench open_driver plain_reader make_estimate start_driver start_window && \
	  $(BUILD)-bench/bench/sekisan_bench && \
	  sh bench/process/run.sh $(BUILD)-bench; \
	else \
	  echo "no benchmarks yet"; \
	fi

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz

# Fuzzes the file readers and the whole open of an estimate (read, apply,
# recalculate, sheet), then a client cost workbook through the cost review
# (read, filled, computed, saved), for FUZZ_SECONDS seconds together; the
# build takes a few minutes.
fuzz: deps
	@$(MAKE) --no-print-directory deps PACKAGES="$(FUZZ_PACKAGES)"
	FUZZ_OUT=$(CURDIR)/$(BUILD)-fuzz sh tests/files/fuzz/run.sh $(FUZZ_SECONDS)
