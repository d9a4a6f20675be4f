#!/bin/sh
# check_imports.sh OBJDUMP PROGRAM...: every DLL a program imports is one of
# the system's own; none of the compiler's runtime DLLs (libstdc++, libgcc,
# libwinpthread) may be needed beside it.
set -u
objdump=$1
shift
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  if [ -z "$dlls" ]; then
    echo "$program: no imports found" >&2
    status=1
  fi
  for dll in $dlls; do
    case $(echo "$dll" | tr 'A-Z' 'a-z') in
      kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | user32.dll | advapi32.dll) ;;
      *)
        echo "$program imports $dll" >&2
        status=1
        ;;
    esac
  done
  echo "$program:" $dlls
done
exit $status
