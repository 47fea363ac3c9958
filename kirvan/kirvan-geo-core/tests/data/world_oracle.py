# Reads the world map with Python's json and prints, per feature, what the
# library must make of it: name, the first 80 storable keys in ascending
# order, and the label point (the mean of the first ring without its closing
# point) as exact hexadecimal floats. A last line holds the totals.
import json
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    doc = json.load(f)

polygons = vertices = 0
for feat in doc["features"]:
    props = feat["properties"]
    keys = [k for k in sorted(props) if isinstance(props[k], (str, int, float, bool))][:80]
    g = feat["geometry"]
    polys = [g["coordinates"]] if g["type"] == "Polygon" else g["coordinates"]
    polygons += len(polys)
    vertices += sum(len(r) for p in polys for r in p)
    ring = next(p[0] for p in polys if p)
    closed = len(ring) > 1 and ring[0] == ring[-1]
    pts = ring[:-1] if closed else ring
    sx = sy = 0.0
    for x, y in pts:  # in order, as the library sums
        sx += x
        sy += y
    name = props.get("name")
    label = f"{(sx / len(pts)).hex()} {(sy / len(pts)).hex()}" if closed else "-"
    print(f"{name}\t{','.join(keys)}\t{label}")
print(f"TOTAL\t{len(doc['features'])}\t{polygons}\t{vertices}")
