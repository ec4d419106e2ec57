# The two commands of the README: `make demo` and `make test`.
.PHONY: test test-i686 demo build bench fuzz-long clean format preview titlecheck dist

test:
	scripts/test.sh

# The i686 Windows and end-to-end tests alone (in the guest): ARGS go to ctest.
test-i686:
	scripts/test-i686.sh $(ARGS)

demo:
	scripts/demo.sh

build:
	scripts/setup.sh
	scripts/build-win32.sh

# titlecheck alone, optimised, natively and as titlecheck.exe
titlecheck:
	scripts/build-titlecheck.sh

# An install folder's panel as a PNG: make preview DIR=<install folder>
preview:
	scripts/preview.sh "$(DIR)"

# The bundle for makers: dist/veltane-start-VERSION.zip, the same bytes from
# any clone of a commit.
dist:
	scripts/dist.sh

bench:
	scripts/bench.sh

fuzz-long:
	scripts/fuzz-long.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
