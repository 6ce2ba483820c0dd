# Front of the CMake build. `make test` is what CI runs.
DEBIAN_PACKAGES := g++ cmake make libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev \
                   libcli11-dev libtomlplusplus-dev clang-format
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
CMAKE_FLAGS ?=

.PHONY: all deps build asan test test-build test-asan demo format clean

all: build

deps:
	@missing=""; for p in $(DEBIAN_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "missing packages; run as root:"; echo "  apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)

asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMRV_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build build-asan -j $(JOBS)

test: deps build asan
	cd build && ctest -j $(JOBS) --output-on-failure
	cd build-asan && ctest -j $(JOBS) --output-on-failure

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# The day's cycle on a fresh demo installation: every listing and the summary of the run.
demo: deps build
	scripts/demo.sh build/mrv

clean:
	rm -rf build build-asan
