# volka-localize — qu-PE (runasimi, qhichwa qullaw)

cancel = Qulluchiy
velmor-bad-date = Mana allin p'unchaw (AAAA-MM-DD nisqata qillqay)
velmor-casa-n = wasi { $n }
velmor-control-f-titulo = F · intip ñannin ({ $n })
velmor-area-1 = qallariyniykipa ñannin
