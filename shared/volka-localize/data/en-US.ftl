# volka-localize — en-US catalog

cancel = Cancel
velmor-bad-date = Invalid date (use YYYY-MM-DD)
velmor-casa-n = house { $n }
velmor-control-f-titulo = F · ecliptic ({ $n })
velmor-area-1 = the way you start things
