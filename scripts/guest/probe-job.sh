#!/usr/bin/env bash
# The short job the guest's emulation settings are measured with
# (probe-settings.sh): Wine brought up in its prefix and three of the i686
# test programs run, as a test layer starts; then the guest powers off.
set -u
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
exec scripts/wine-tests.sh build/win32 \
  -R '^(win32_image_tests|win32_uninstall_tests|win32_runtime_tests)$'
