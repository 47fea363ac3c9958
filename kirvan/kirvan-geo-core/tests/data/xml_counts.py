# Counts with Python's ElementTree what the GPX and KML readers must find:
# "gpx FILE" prints track segments and routes with at least two points, and
# waypoints; "kml FILE" prints the coordinates inside every Placemark.
import sys
import xml.etree.ElementTree as ET


def local(tag):
    return tag.rsplit("}", 1)[-1].split(":", 1)[-1]


kind, path = sys.argv[1], sys.argv[2]
root = ET.parse(path).getroot()
if kind == "gpx":
    def ok(e):
        try:
            return all(float(e.get(k)) == float(e.get(k)) for k in ("lat", "lon"))
        except (TypeError, ValueError):
            return False
    lines = 0
    for e in root.iter():
        if local(e.tag) in ("trkseg", "rte"):
            pts = [p for p in e if local(p.tag) in ("trkpt", "rtept") and ok(p)]
            lines += len(pts) >= 2
    wpts = sum(1 for e in root.iter() if local(e.tag) == "wpt" and ok(e))
    print(lines, wpts)
else:
    n = 0
    for pm in root.iter():
        if local(pm.tag) != "Placemark":
            continue
        for c in pm.iter():
            if local(c.tag) == "coordinates":
                for piece in (c.text or "").split():
                    parts = piece.split(",")
                    try:
                        float(parts[0]); float(parts[1])
                        n += 1
                    except (IndexError, ValueError):
                        pass
    print(n)
