#!/usr/bin/env bash
# Checks what a player's build of the program carries, as the binutils read it
# from the program itself. Linux: a position-independent executable, RELRO
# bound at start-up, the stack protector, fortified calls (optimised builds),
# control-flow protection at the entry points (x86-64); stack clash protection
# leaves no mark to read. Windows: ASLR with high entropy, DEP, and no DLL but
# Windows' own six.
# Usage: hardening.sh PROGRAM OBJDUMP READELF FORTIFIED(0|1)
set -euo pipefail
program=$1 objdump=$2 readelf=$3 fortified=$4
missing=()

if [[ $(head -c 2 "$program") == MZ ]]; then
  headers=$("$objdump" -p "$program")
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -qw "$flag" <<<"$headers" || missing+=("$flag")
  done
  dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort | tr '\n' ' ')
  [[ $dlls == "advapi32.dll comctl32.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll " ]] || missing+=("only Windows' own DLLs (it imports: $dlls)")
else
  # Each read whole before it is searched: grep -q ends at its first match,
  # which would end a tool still writing into a pipe.
  header=$("$readelf" -hW "$program")
  segments=$("$readelf" -lW "$program")
  dynamic=$("$readelf" -dW "$program")
  symbols=$("$readelf" --dyn-syms -W "$program")
  grep -q 'Type: *DYN' <<<"$header" || missing+=(PIE)
  grep -q GNU_RELRO <<<"$segments" || missing+=(RELRO)
  grep -Eq 'BIND_NOW|Flags:.* NOW' <<<"$dynamic" || missing+=(BIND_NOW)
  grep -q ' __stack_chk_fail@' <<<"$symbols" || missing+=("the stack protector (__stack_chk_fail)")
  if [[ $fortified == 1 ]]; then
    grep -Eq ' __[a-z]+_chk@' <<<"$symbols" || missing+=("fortified calls (__*_chk)")
  fi
  if grep -q 'Machine: *Advanced Micro Devices X86-64' <<<"$header"; then
    main=$("$objdump" -d --disassemble=main "$program")
    [[ $(grep -A1 '<main>:' <<<"$main") == *endbr64* ]] || missing+=("control-flow protection (endbr64 at main)")
  fi
fi

if [[ ${#missing[@]} -gt 0 ]]; then
  echo "FAIL: $program lacks:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
echo "hardening: $program carries all it should"
