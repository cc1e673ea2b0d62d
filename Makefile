# Set-up, build and test in one place. `make demo` and `make test` install what is missing on
# a Debian 12 machine (apt-get as root; otherwise the exact apt-get line is printed).

PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libvterm-dev libcairo2-dev libpng-dev fonts-dejavu-core poppler-utils clang \
            libclang-rt-14-dev clang-format time scdoc groff-base man-db
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps build build-asan build-tsan test demo install bench fuzz clean format

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Install them with:"; \
	    echo "  sudo apt-get install -y $$missing"; \
	    exit 1; \
	  fi; \
	fi

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEB_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)

# ThreadSanitizer over what runs on several threads: only the tests labelled `threads` (the
# card pipeline, its ring, the worker threads, the preview's background commit, zeb-cards on a
# varied database) and what they need are built.
TSAN_TARGETS := card_pipeline_tests worker_threads_test background_commit_test \
                zeb_cards_threads_test

build-tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEB_TSAN=ON
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_TARGETS)

test: build build-asan build-tsan
	ctest --test-dir build --output-on-failure -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)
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
