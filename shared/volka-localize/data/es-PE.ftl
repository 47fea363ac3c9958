# volka-localize — catálogo es-PE

cancel = Cancelar
velmor-bad-date = Fecha inválida (usa AAAA-MM-DD)
velmor-casa-n = casa { $n }
velmor-control-f-titulo = F · eclípticas ({ $n })
velmor-area-1 =
    { $quienes ->
        [dos] su manera de arrancar
       *[uno] tu manera de arrancar
    }
