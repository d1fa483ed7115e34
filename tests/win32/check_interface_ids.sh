#!/usr/bin/env bash
# Checks that Windows programs take no interface or class id from a DLL.
# COM ids are data that a program must hold itself (libuuid's); where an
# import library also exports one, as MinGW-w64's x86-64 liboleacc.a does
# IID_IAccessible, the linker may take the DLL's export instead, and the
# program then passes the address of a jump stub as the id: every call that
# names the interface fails with E_NOINTERFACE.
#
#   check_interface_ids.sh OBJDUMP PROGRAM.EXE...
set -uo pipefail

objdump=$1
shift
command -v "$objdump" >/dev/null || { echo "FAILED: $objdump not found (binutils-mingw-w64)"; exit 1; }
failed=0
for exe in "$@"; do
  tables=$("$objdump" -p "$exe") || { echo "FAILED: $objdump cannot read $exe"; failed=1; continue; }
  # The import tables list each DLL's name, then one line per imported
  # name: its address, its hint, then the name.
  imported=$(awk '/^[[:space:]]*DLL Name:/ { dll = $3; next }
                  dll != "" && NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print dll ": " $3 }
                  /^$/ { dll = "" }' <<<"$tables")
  if [[ -z $imported ]]; then
    echo "FAILED: $(basename "$exe"): no imports found, the import tables were not read"
    failed=1
    continue
  fi
  ids=$(grep -E ': (IID|CLSID|GUID|LIBID|DIID|FMTID|CATID)_' <<<"$imported")
  if [[ -n $ids ]]; then
    echo "FAILED: $(basename "$exe") imports COM ids from DLLs: $(tr '\n' ' ' <<<"$ids")"
    failed=1
  else
    echo "ok: $(basename "$exe") imports $(wc -l <<<"$imported") names, no COM id among them"
  fi
done
exit $failed
