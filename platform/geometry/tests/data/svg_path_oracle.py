# Reads SVG path data strings, one a line, from the file named on the command
# line and prints the segments Debian's python3-svg.path parses from each:
#   case
#   M x y | L x0 y0 x1 y1 | Q x0 y0 cx cy x1 y1 | C x0 y0 ax ay bx by x1 y1
#   A x0 y0 x1 y1 cx cy rx ry rotation_degrees      (radii after scaling)
#   Z x0 y0 x1 y1
# Floats are printed with repr, which reads back exactly.
import sys
from svg.path import parse_path, Move, Line, QuadraticBezier, CubicBezier, Arc, Close


def pts(*zs):
    return " ".join(f"{z.real!r} {z.imag!r}" for z in zs)


with open(sys.argv[1], encoding="utf-8") as f:
    cases = f.read().split("\n")[:-1]
for text in cases:
    print("case")
    for s in parse_path(text):
        if isinstance(s, Move):
            print("M", pts(s.start))
        elif isinstance(s, Close):
            print("Z", pts(s.start, s.end))
        elif isinstance(s, Line):
            print("L", pts(s.start, s.end))
        elif isinstance(s, QuadraticBezier):
            print("Q", pts(s.start, s.control, s.end))
        elif isinstance(s, CubicBezier):
            print("C", pts(s.start, s.control1, s.control2, s.end))
        elif isinstance(s, Arc) and (s.radius.real == 0 or s.radius.imag == 0):
            print("L", pts(s.start, s.end))  # a zero radius draws a straight line
        elif isinstance(s, Arc):
            scale = getattr(s, "radius_scale", 1)
            r = s.radius * scale
            print("A", pts(s.start, s.end, s.center), repr(r.real), repr(r.imag), repr(s.rotation))
        else:
            raise SystemExit(f"unexpected segment {s!r}")
