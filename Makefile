# Set-up, build and test in one place. Every target installs the Debian 12 packages it needs
# that are missing (apt-get as root; otherwise the exact apt-get line is printed): `make`,
# `make demo` and `make install` what building and running the programs need, `make test`,
# `make bench` and `make fuzz` the test tools as well.

# Building the programs and their manual pages, and running them (the preview's fonts, with
# their bold and oblique faces for bold and italic print; man;
# libzip for GEDZIP archives, ICU for names in other scripts).
BUILD_PACKAGES := cmake make g++ pkg-config libcairo2-dev libpng-dev libzip-dev libicu-dev \
                  fonts-dejavu-core fonts-dejavu-extra scdoc man-db
# The tests, benchmarks and fuzz targets: GoogleTest, Google Benchmark, libvterm for the
# terminal tests, the PDF tools and zlib that read previews back, clang for the fuzz build,
# clang-format for the format check, groff for the manual-page checks, GNU time for bench.
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev poppler-utils zlib1g-dev \
                 clang libclang-rt-14-dev clang-format time groff-base git
PACKAGES = $(BUILD_PACKAGES)
# Whether build/ holds the tests; the test targets turn them on.
ZEB_TESTS = OFF
# Where `make install` puts everything; the programs name the manual's place under it.
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo

# These variables hold for the targets' prerequisites too (deps, build).
test bench fuzz build-asan build-tsan: PACKAGES = $(BUILD_PACKAGES) $(TEST_PACKAGES)
test bench build-asan build-tsan: ZEB_TESTS = ON

.PHONY: all deps build build-asan build-tsan test demo install bench fuzz clean format

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:" $$missing; \
	    apt-get update -qq && \
	      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Install them as root (su -, or sudo where it is installed):"; \
	    echo "  apt-get install -y --no-install-recommends" $$missing; \
	    exit 1; \
	  fi; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZEB_TESTS=$(ZEB_TESTS) \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEB_SANITIZE=ON -DZEB_TESTS=ON
	cmake --build build-asan -j $(JOBS)

# ThreadSanitizer over what runs on several threads: only the tests labelled `threads` (the
# card pipeline, its ring, the worker threads, the preview's background commit, zeb-cards on a
# varied database) and what they need are built.
TSAN_TARGETS := card_pipeline_tests worker_threads_test background_commit_test \
                zeb_cards_threads_test

build-tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEB_TSAN=ON -DZEB_TESTS=ON
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_TARGETS)

test: build build-asan build-tsan
	ctest --test-dir build --output-on-failure -j $(JOBS)
	@echo "build-asan: the tests labelled full-size (the 65,535-person round trip, minutes under"
	@echo "the sanitizers) ran in build only; ctest --test-dir build-asan -L full-size runs them."
	ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE full-size
	ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L threads

demo: build
	bash tools/demo.sh

# The programs are installed stripped; build/ keeps them with their debug information.
install: build
	cmake --install build --strip

bench: build
	bash tools/bench.sh

fuzz: deps
	bash tools/fuzz.sh

format:
	git ls-files '*.cc' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-tsan build-fuzz
