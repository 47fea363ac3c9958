"""Expected zone offsets from Python's zoneinfo, the oracle of offset_minutes_at.

usage: zone_offsets.py ZONES_FILE FIRST_YEAR LAST_YEAR

ZONES_FILE holds one IANA zone name per line. For every zone and year this
prints 8 spread local times, and for every offset change found in the years
the local times around it: inside a forward gap, inside a backward overlap,
and the seconds just before and after them. One line per case:

    zone TAB YYYY-MM-DD HH:MM:SS TAB expected TAB tag

expected is the offset in whole minutes (local minus UTC, truncated toward
zero) or "none" for a local time that does not exist; tag is "sample", "gap"
or "overlap". A local time that occurs twice takes fold=0 (PEP 495), the
earlier instant, with the offset in force before the change.
"""

import sys
from datetime import datetime, timedelta, timezone
from zoneinfo import ZoneInfo

UTC = timezone.utc


def expected(zone, local):
    aware = local.replace(tzinfo=zone, fold=0)
    back = aware.astimezone(UTC).astimezone(zone).replace(tzinfo=None)
    if back != local:
        return "none"  # skipped by a forward change: the round trip moves it
    seconds = int(aware.utcoffset().total_seconds())
    return str(int(seconds / 60))  # toward zero, as the library truncates


def offset_at(zone, ts):
    return int(datetime.fromtimestamp(ts, zone).utcoffset().total_seconds())


def changes(zone, start, end):
    """UTC instants (seconds) where the offset changes, found on a 7-day grid
    and then bisected to the second; two changes within one week may be missed."""
    step = 7 * 86400
    t = start
    before = offset_at(zone, t)
    while t < end:
        u = min(t + step, end)
        after = offset_at(zone, u)
        if after != before:
            lo, hi = t, u  # offset(lo) == before, offset(hi) != before
            while hi - lo > 1:
                mid = (lo + hi) // 2
                if offset_at(zone, mid) == before:
                    lo = mid
                else:
                    hi = mid
            yield hi, before, offset_at(zone, hi)
        t, before = u, after


def main():
    names = [n.strip() for n in open(sys.argv[1], encoding="utf-8") if n.strip()]
    first, last = int(sys.argv[2]), int(sys.argv[3])
    out = sys.stdout
    start = int(datetime(first, 1, 1, tzinfo=UTC).timestamp())
    end = int(datetime(last + 1, 1, 1, tzinfo=UTC).timestamp())
    for name in names:
        zone = ZoneInfo(name)
        for year in range(first, last + 1):
            for k, month in enumerate((1, 2, 3, 4, 6, 9, 10, 11)):
                local = datetime(year, month, 1 + (year * 7 + k * 5) % 28, (year + k * 3) % 24,
                                 (k * 17 + year) % 60, (k * 29 + year) % 60)
                out.write(f"{name}\t{local:%Y-%m-%d %H:%M:%S}\t{expected(zone, local)}\tsample\n")
        for instant, before, after in changes(zone, start, end):
            if before == after:
                continue
            tag = "gap" if after > before else "overlap"
            t0 = datetime.fromtimestamp(instant, UTC).replace(tzinfo=None)
            lo, hi = sorted((t0 + timedelta(seconds=before), t0 + timedelta(seconds=after)))
            # The ends of the gap or overlap [lo, hi), its middle, and the
            # seconds just outside it.
            for local in (lo - timedelta(seconds=1), lo, lo + (hi - lo) / 2, hi - timedelta(seconds=1), hi):
                local = local.replace(microsecond=0)
                out.write(f"{name}\t{local:%Y-%m-%d %H:%M:%S}\t{expected(zone, local)}\t{tag}\n")


if __name__ == "__main__":
    main()
