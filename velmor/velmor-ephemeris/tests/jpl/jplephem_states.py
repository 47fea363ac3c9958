# States from Debian's python3-jplephem, the independent SPK reader the
# kernel tests compare with.
#   jplephem_states.py KERNEL QUERIES
# QUERIES holds lines "target center jd_tdb"; each answer line, in the same
# order, is "x y z vx vy vz" (km, km/s) with 17 significant digits.
import sys

import numpy
from jplephem.spk import SPK

kernel = SPK.open(sys.argv[1])
with open(sys.argv[2]) as f:
    queries = [line.split() for line in f if line.strip()]
answers = numpy.empty((len(queries), 6))
pairs = {}
for i, (target, center, jd) in enumerate(queries):
    pairs.setdefault((int(center), int(target)), []).append((i, float(jd)))
for pair, rows in pairs.items():
    index = numpy.array([i for i, _ in rows])
    position, velocity = kernel[pair].compute_and_differentiate(numpy.array([jd for _, jd in rows]))
    answers[index, :3] = position.T
    answers[index, 3:] = velocity.T / 86400.0
sys.stdout.write("".join("%.17g %.17g %.17g %.17g %.17g %.17g\n" % tuple(row) for row in answers.tolist()))
kernel.close()
