#!/usr/bin/python3
"""Runs the archive fuzz target over a fixed number of inputs from fresh seeds: run_fuzz.py FUZZER RUNS."""
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))


def main():
    fuzzer, runs = os.path.abspath(sys.argv[1]), sys.argv[2]
    work = tempfile.mkdtemp(prefix="vlfuzz-")
    try:
        corpus = os.path.join(work, "corpus")
        scratch = os.path.join(work, "scratch")
        os.makedirs(scratch)
        subprocess.run([sys.executable, os.path.join(here, "make_fuzz_seeds.py"), corpus], check=True)
        env = dict(os.environ, VL_FUZZ_SCRATCH=scratch,
                   ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        rc = subprocess.run([fuzzer, corpus, "-runs=" + runs, "-seed=1", "-max_len=70000", "-timeout=60",
                             # A slow unit is no finding; its report would land in the scratch folder.
                             "-report_slow_units=60", "-rss_limit_mb=2048", "-print_final_stats=1"], env=env, cwd=work).returncode
        # Nothing but the target's own files may be left in the scratch folder or beside it.
        extra = sorted(set(os.listdir(work)) - {"corpus", "scratch"})
        if extra:
            print("files outside the scratch folder:", extra)
            rc = rc or 1
        print("fuzz run: %s inputs, exit %d" % (runs, rc))
        sys.exit(rc)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
