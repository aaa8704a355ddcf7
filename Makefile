# The two set-up commands: `make demo` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX     ?= /usr/local
WINDOWS    ?= 0

.PHONY: deps check configure build test test-asan test-tsan demo install format clean

deps:
	@scripts/install-deps

# The dependency rule of the READMEs, checked on the includes; fast, so it runs first.
check:
	@scripts/check-includes

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALLYFERN_SANITIZE=ON \
		-DTALLYFERN_BENCHMARKS=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure

# ThreadSanitizer needs a tree of its own. Only the uninstrumented font, text and GLib libraries
# are suppressed (scripts/tsan-suppressions.txt).
test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYFERN_SANITIZE=thread \
		-DTALLYFERN_BENCHMARKS=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	@TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan-suppressions.txt:halt_on_error=1:second_deadlock_stack=1" \
		ctest --test-dir $(TSAN_BUILD) -j $(JOBS) --output-on-failure

# The check and the sanitizer runs come first so that the summary of the plain run closes the output.
test: check test-asan test-tsan build
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

# WINDOWS=1 also shows the widgets in live windows when there is a display.
demo: build
	@WINDOWS=$(WINDOWS) scripts/demo $(BUILD)

# The programs with their bundles (Info.json, assets) under PREFIX/share and the desktop entries;
# the app becomes the desktop's handler of tallyfern:// links where xdg-mime is installed.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)
	@if command -v xdg-mime >/dev/null 2>&1; then \
		xdg-mime default tallyfern.desktop x-scheme-handler/tallyfern || echo "xdg-mime could not register tallyfern:// links"; \
	fi

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
