#!/bin/sh
# Every throughput target in one run, each program beside the peer validator and the floor:
#   large    one file of SIZE_MIB (kxvalidate, the peer, the floor, the read limit)
#   fault    the same file with one finding in its last message, against the clean one
#   small    2,000 files of 20 messages (kxvalidate in one run, the peer on the same files)
#   lines    the corpus one message per line, validated message by message, and judged
#            by the dictionary checks too (--strict)
#   jobs     two files with -j 2, against one of them alone; the peer two at once, as the
#            machine's own measure of what two cores give; and the one-per-line file alone
#            at -j 2, cut into ranges, against -j 1, without and with --strict; and the
#            same file gzipped, at -j 2 (decoded on a thread of its own and cut into chunks
#            that both workers validate) against -j 1
#   utf16    a UTF-16 copy of the corpus, per character against the 8-bit file
# and the schema: FIX 4.4's load time and the cost of a call that keeps it.
# Rounds interleave every program, and each figure is its median over the rounds, since the
# machine is shared. Figures go to standard output and to bench/results.md.
# Usage: bench/run.sh [SIZE_MIB] [RUNS]   (defaults 200 and 5)
set -eu
cd "$(dirname "$0")/.."
size_mib=${1:-200}
runs=${2:-5}
build=build-bench
# The shapes are cut from the corpus of this size and kept with it.
work=${TMPDIR:-/tmp}/kxvfix-bench/${size_mib}MiB
mkdir -p "$work"

./scripts/install-deps.sh
# The peer comes from Debian too; installing it is part of the benchmark, not the build.
./scripts/install-packages.sh libquickfix-dev >/dev/null || echo "peer library not installed: peer column skipped"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKXVFIX_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
kx=$build/bin/kxvalidate
peer=""
[ -x "$build/bin/peer_validate" ] && peer="$build/bin/peer_validate"
dictionary=dictionaries/FIX44.xml

corpus=$work/corpus-${size_mib}MiB.fix
[ -f "$corpus" ] || python3 bench/gen_corpus.py --size $((size_mib * 1048576)) -o "$corpus"
python3 bench/shapes.py "$corpus" "$work"
bytes=$(stat -c %s "$corpus")
messages=$(cat "$work/messages")
small_messages=$(cat "$work/small/messages")
"$build/bin/readlimit" "$corpus" >/dev/null  # warms the page cache
[ -f "$work/lines.fix.gz" ] || gzip -1 -c "$work/lines.fix" >"$work/lines.fix.gz"

timed() {  # label, command...: appends "label seconds KiB" to the round log
  label=$1; shift
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$label $(((end - start) / 1000))e-6 $(tail -n 1 "$work/rss")" >>"$work/rounds"
}
: >"$work/rounds"
for i in $(seq "$runs"); do
  timed read "$build/bin/readlimit" "$corpus"
  timed floor "$build/bin/floor" "$corpus"
  timed kx "$kx" -q "$corpus"
  timed kx_fault "$kx" -q "$work/last-fault.fix"
  [ -n "$peer" ] && timed peer "$peer" "$dictionary" "$corpus"
  timed kx_small "$kx" -q "$work"/small/*.fix
  [ -n "$peer" ] && timed peer_small "$peer" "$dictionary" "$work"/small/*.fix
  timed kx_lines "$kx" -q --framing messages "$work/lines.fix"
  timed kx_strict "$kx" -q --strict "$work/lines.fix"
  timed kx_split "$kx" -q -j 2 "$work/lines.fix"
  timed kx_strict_split "$kx" -q --strict -j 2 "$work/lines.fix"
  timed kx_gz "$kx" -q "$work/lines.fix.gz"
  timed kx_gz_ahead "$kx" -q -j 2 "$work/lines.fix.gz"
  timed kx_half "$kx" -q "$work/half-a.fix"
  timed kx_jobs "$kx" -q -j 2 "$work/half-a.fix" "$work/half-b.fix"
  # What two cores give a single-threaded program here: the peer on both halves at once.
  [ -n "$peer" ] && timed peer_half "$peer" "$dictionary" "$work/half-a.fix"
  [ -n "$peer" ] && timed peer_pair sh -c "\"$peer\" $dictionary $work/half-a.fix & \"$peer\" $dictionary $work/half-b.fix & wait"
  timed kx_utf16 "$kx" -q -u "$work/utf16.fix"
  timed kx_8bit "$kx" -q "$work/utf16-source.fix"
done
median() {  # label, column: the median of that column over the label's rounds
  awk -v l="$1" -v c="$2" '$1 == l { print $c }' "$work/rounds" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}
schema_ms=$("$build/bin/schema_load_bench" schemas/FIX44.xml | awk '/median/ { print $(NF-1) }')
one=$work/one-message.fix
head -c "$(python3 -c 'import sys; d=open(sys.argv[1],"rb").read(4096); print(d.index(b"\x0110=")+8)' "$corpus")" "$corpus" >"$one"
reuse_us=$("$build/bin/validate_bench" schemas/FIX44.xml "$one" 20001 | sed -n 's/.*median \([0-9.]*\) us.*/\1/p')

awk -v b="$bytes" -v m="$messages" -v sm="$small_messages" -v runs="$runs" \
    -v r="$(median read 2)" -v f="$(median floor 2)" -v k="$(median kx 2)" -v p="$(median peer 2)" \
    -v rss="$(median kx 3)" -v kf="$(median kx_fault 2)" \
    -v ks="$(median kx_small 2)" -v ps="$(median peer_small 2)" \
    -v kl="$(median kx_lines 2)" -v kst="$(median kx_strict 2)" -v klr="$(median kx_lines 3)" \
    -v kstr="$(median kx_strict 3)" -v kh="$(median kx_half 2)" -v kj="$(median kx_jobs 2)" \
    -v ksp="$(median kx_split 2)" -v kspr="$(median kx_split 3)" -v ksts="$(median kx_strict_split 2)" \
    -v kgz="$(median kx_gz 2)" -v kga="$(median kx_gz_ahead 2)" -v kgar="$(median kx_gz_ahead 3)" \
    -v ph="$(median peer_half 2)" -v pp="$(median peer_pair 2)" \
    -v ku="$(median kx_utf16 2)" -v k8="$(median kx_8bit 2)" -v sl="$schema_ms" -v ru="$reuse_us" \
    'BEGIN {
  mb = b / 1e6
  printf "| one large file (%.0f MB, %d messages) | seconds | MB/s | messages/s |\n", mb, m
  printf "|---|---|---|---|\n"
  printf "| read limit (16 KiB reads, memchr) | %.3f | %.0f | |\n", r, mb / r
  printf "| floor (256 KiB reads, AVX2 sum and count) | %.3f | %.0f | |\n", f, mb / f
  printf "| kxvalidate | %.3f | %.0f | %.0f |\n", k, mb / k, m / k
  if (p != "") printf "| peer | %.3f | %.0f | %.0f |\n", p, mb / p, m / p
  printf "\n| other shapes | kxvalidate | peer | figure |\n|---|---|---|---|\n"
  printf "| one finding at the end of the large file | %.3f s | | %.2fx the clean file |\n", kf, kf / k
  if (ps != "") printf "| 2,000 files of 20 messages | %.3f s | %.3f s | peer / kxvalidate %.1fx |\n", ks, ps, ps / ks
  else printf "| 2,000 files of 20 messages | %.3f s | | |\n", ks
  printf "| one message per line, messages framing | %.3f s | | %.0f messages/s |\n", kl, m / kl
  printf "| the same with --strict (dictionary checks) | %.3f s | | %.2fx without; peak %d KiB, %d KiB without |\n", kst, kst / kl, kstr, klr
  if (pp != "") printf "| two half files, -j 2, against one alone | %.3f s | %.3f s (two at once) | %.2fx one; peer %.2fx |\n", kj, pp, 2 * kh / kj, 2 * ph / pp
  else printf "| two half files, -j 2, against one alone | %.3f s | | %.2fx one |\n", kj, 2 * kh / kj
  printf "| one message per line, one file, -j 2 | %.3f s | | %.2fx -j 1; peak %d KiB |\n", ksp, kl / ksp, kspr
  printf "| the same with --strict, -j 2 | %.3f s | | %.2fx --strict -j 1; %.2fx the time of -j 1 without |\n", ksts, kst / ksts, ksts / kl
  printf "| the one-per-line file gzipped, -j 2 (chunks) | %.3f s | | %.2fx -j 1 (%.3f s); peak %d KiB |\n", kga, kgz / kga, kgz, kgar
  printf "| UTF-16 against 8-bit, per character | %.3f s | | %.2f of the 8-bit speed |\n", ku, k8 / ku
  printf "\nkxvalidate / floor: %.2f; / read limit: %.2f", f / k, r / k
  if (p != "") printf "; / peer: %.1fx", p / k
  printf "\nkxvalidate peak resident memory (large file): %d KiB\n", rss
  printf "FIX 4.4 schema load (median): %s ms; a call that keeps it: %s us (one message)\n", sl, ru
  printf "medians of %d interleaved rounds\n", runs
}' >"$work/report"
{
  echo "## $(date -u +%Y-%m-%d) on $(uname -m), $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), at $(git rev-parse --short HEAD)"
  echo
  cat "$work/report"
  echo
} | tee -a bench/results.md
