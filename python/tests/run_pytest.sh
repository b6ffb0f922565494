#!/usr/bin/env bash
# The Python module's tests under pytest, for ctest: exits 77 (skipped) when
# the interpreter has no pytest.
# usage: run_pytest.sh PYTHON PACKAGE_DIR DATA_DIR
set -euo pipefail
python=$1
export PYTHONPATH=$2
export TERRIX_TEST_DATA=$3
export TERRIX_TEST_PROGRAM=$2/../terrix-data
if ! "$python" -c 'import pytest' 2>/dev/null; then
  echo "python_module: pytest is missing (Debian: python3-pytest)" >&2
  exit 77
fi
cd "$(dirname "$0")"
exec "$python" -m pytest -q -p no:cacheprovider .
