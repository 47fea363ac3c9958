# volka-localize — catálogo es-PE
#
# Convención: los ids van en kebab-case, en ASCII, en inglés y son estables;
# la traducción vive en el catálogo, no en el id. Los comentarios dan
# contexto donde el id no alcanza.

## === compartido ===
## Etiquetas genéricas (acciones, estados, palabras de menú) que comparten
## todos los programas del ecosistema. Una aplicación crea ids propios, con su
## nombre y un guion delante (velmor-…), sólo para los textos que no encuentra
## entre los compartidos.

cancel = Cancelar

## === velmor · núcleo de la aplicación ===
## Líneas de estado y de error de la aplicación: nombran la acción y, tras
## los dos puntos, el resultado.

velmor-afirmacion-no-entendida = No pude leerla. Falta el área y falta el juicio.
velmor-afirmacion-sin-area = No sé de qué área habla. Probá con la palabra del tema: dinero, salud, hermanos, hogar, pareja, trabajo.
velmor-afirmacion-sin-juicio = Falta cómo le va. Decí si bien o mal: «le va mal en eso», «nunca tuvo».
velmor-chart-reloaded = Carta recargada de disco
velmor-city-none = Ninguna ciudad con ese nombre
velmor-cut-pick-group = Cortado — elige un grupo destino y pega
velmor-cut-select-group = Cortado — selecciona un grupo destino y pega
velmor-demo-title = Carta de muestra (Lima)
velmor-dup-pick = Duplicar: selecciona una carta o un contacto
velmor-ephemerides = Efemérides
velmor-example-opened = Carta de ejemplo abierta
velmor-filechooser-failed = El selector de archivos terminó sin dar una respuesta
velmor-filechooser-no-answer-dir = No se pudo abrir el selector de archivos: no hay dónde dejar su respuesta ({ $razon })
velmor-filechooser-not-started = No se pudo abrir el selector de archivos: falta tesvar-filechooser
velmor-my-location = Mi ubicación
velmor-new-group = Grupo nuevo
velmor-no-filechooser = velmor: no se pudo lanzar tesvar-filechooser
velmor-paste-bad-target = Pegar: destino inválido
velmor-paste-no-move = Pegar: las cartas no se mueven entre contactos
velmor-paste-nothing = Pegar: nada cortado
velmor-paste-pick-group = Pegar: elige un grupo destino (o deselecciona para la raíz)
velmor-pick-group-export = Selecciona un grupo para exportar
velmor-relato-sin-credenciales = No hay ninguna credencial de modelo configurada (ANTHROPIC_API_KEY, GEMINI_API_KEY, DEEPSEEK_API_KEY…). La lectura de arriba anda igual.
velmor-relato-vacio = El modelo contestó sin texto.
velmor-save-no-library = Guardar: no hay biblioteca abierta
velmor-save-pick = Guardar: selecciona una carta (sobrescribe) o un contacto (crea)
velmor-where-am-i = ¿Dónde estoy?

## === velmor · ventana ===
## Menús, paneles, árbol de navegación, hoja de la carta y rectificador.

velmor-about = Acerca de velmor
velmor-afirmacion-placeholder = le va mal en el dinero
velmor-afirmaciones = Lo que se sabe de la vida
velmor-afirmaciones-ayuda = Cosas sin fecha que un astrólogo igual usa. Escribilas como las contó la persona: «le va mal en el dinero», «nunca se entendió con el padre». Cada una se carea contra la hora puesta.
velmor-afirmaciones-mudas = Sin respuesta no es a favor: esa área no viene ni cargada ni aliviada a esta hora.
velmor-afirmaciones-resumen = { $favor } a favor · { $contra } en contra · { $mudas } sin respuesta
velmor-analysis = Análisis
velmor-angles = Ángulos
velmor-apply-to-birth = Aplicar al nacimiento
velmor-arc-year-key = Clave arco↔año
velmor-astronomy = Astronomía
velmor-clear-selection = Quitar selección
velmor-control-a = Control A — los rasgos
velmor-control-a-coincide = Los rasgos de { $signo } coinciden con la casa 1 que da esta hora.
velmor-control-a-difiere = Los rasgos dicen { $rasgos } y la casa 1 está en { $actual }.
velmor-control-a-estimado = Estimado con 1° = 4 minutos. El Ascendente no se mueve parejo: sirve para saber hacia dónde, no para aterrizar al segundo.
velmor-control-a-lejos = Son { $horas } horas: eso ya no es rectificar, es otra hora de nacimiento. Revisá el dato antes de moverlo.
velmor-control-a-pregunta = ¿De qué signo le ve la cara? Los rasgos dependen del Sol y del signo de la casa 1.
velmor-control-a-sol = El Sol también está en { $signo }: puede estar explicando la cara él solo. No concluyas nada de este control.
velmor-control-b = Control B — los doce comportamientos
velmor-control-b-comportamientos = El sujeto tiene { $n } comportamientos básicos
velmor-control-b-fallan = No cierran las casas { $casas }
velmor-control-b-faltan = Fallan pocas y el sujeto tiene más de doce comportamientos: probablemente se le están leyendo doce. No es la hora.
velmor-control-b-hora = El signo de la casa 1 está errado: hay que mover la hora.
velmor-control-b-pasa = Las doce cierran: la hora pasa este control.
velmor-control-b-sin-datos = Respondé algunas casas para que el control diga algo.
velmor-control-c = Control C — de qué casa es cada cuerpo
velmor-control-c-ninguno = Ningún cuerpo está tan cerca de una cúspide como para dudar.
velmor-control-d = Control D — intención → ejecución
velmor-control-e = Control E — vectores entre cúspides
velmor-control-e-ascensional = ascensional (4ª dimensión)
velmor-control-e-ecliptico = eclíptico (3ª dimensión)
velmor-control-e-resumen = { $dim }: { $fuera } que se ven desde afuera, { $dentro } de vida interior
velmor-control-e-sin-ascensional = Sin la capa topocéntrica no hay cuarta dimensión que mirar: prendé el overlay ascensional.
velmor-control-f-titulo = F · eclípticas ({ $n })
velmor-control-fh = Controles F y H — lentos sobre las cúspides
velmor-control-fh-calcular = Calcular a los { $edad } años
velmor-control-fh-vacio = Ningún lento toca una cúspide con el orbe de 0°30′, o todavía no se calculó.
velmor-control-h-titulo = H · ascensionales, sólo 0° y 180° ({ $n })
velmor-coord-labels = Etiquetas de coordenadas
velmor-data-tree = Árbol de datos
velmor-delete-chart = Eliminar carta
velmor-delete-contact = Eliminar contacto
velmor-delete-group = Eliminar grupo
velmor-delete-selection = Eliminar selección
velmor-empty = (vacío)
velmor-enable-fixed-stars = Activa la capa «Estrellas fijas» (menú Capas).
velmor-enable-lots = Activa la capa «Lotes» (menú Capas).
velmor-enable-midpoints = Activa la capa «Puntos medios» (menú Capas).
velmor-harmonic = Armónico
velmor-mosaic = mosaico
velmor-nadir = Nadir (hemisferio bajo el horizonte)
velmor-new-chart = Nueva carta
velmor-new-chart-example = Nueva carta (ejemplo)
velmor-new-contact = Nuevo contacto
velmor-new-group-item = Nuevo grupo
velmor-new-subgroup = Nuevo subgrupo
velmor-no-place = (sin lugar)
velmor-no-root-layout = sin layout de raíz
velmor-paste-here = Pegar aquí
velmor-print = Impresión
velmor-radix-asc = Rádix ascensional (VavavozOV)
velmor-rect-needs-event = Rectificador: carga al menos un evento (edad) o una afirmación
velmor-rect-needs-sweep = Rectificador: corre primero el barrido
velmor-reload-chart = Recargar carta desde disco
velmor-reload-from-disk = Recargar desde disco
velmor-remove-from-body = Quitar selección del cuerpo
velmor-rotation = Rotación
velmor-sabana-sin-corpus = El corpus cargado no define ningún arquetipo con perfil semántico.
velmor-sabana-sin-corpus-hint = La sábana se construye con las dimensiones que el corpus nombra. Sin arquetipos no hay superficie que levantar.
velmor-save-to-library = Guardar carta en biblioteca
velmor-see-nadir = Ver nadir ↓
velmor-see-triggers = ver triggers
velmor-see-zenith = Ver cénit ↑
velmor-sheet-to-bw = Para impresora B/N
velmor-sheet-to-color = Ver en color
velmor-sky-computing = Cielo del observador — calculando…
velmor-tabs = pestañas
velmor-tile-carta = carta
velmor-tools-panel = Panel de herramientas
velmor-tree = ÁRBOL
velmor-use-now = Usar instante actual (ahora)
velmor-zenith = Cénit (cielo visible)

## === velmor · diálogos y ciudades ===
## Diálogo de carta nueva y de contacto, y el buscador de ciudades.

velmor-bad-date = Fecha inválida (usa AAAA-MM-DD)
velmor-bad-time = Hora inválida (usa HH:MM)
velmor-chart-new = Carta nueva
velmor-chart-today = Carta de hoy
velmor-city-cancel = Cancelar
velmor-city-choose = Elige una ciudad de la lista
velmor-city-country = País (AR, PE, ES…)
velmor-city-create = Crear esta ciudad…
velmor-city-create-hint = Con sus coordenadas. Queda guardada para la próxima.
velmor-city-lat = Latitud
velmor-city-lon = Longitud
velmor-city-map-failed = No se pudo consultar el mapa
velmor-city-name = Nombre
velmor-city-new = Ciudad nueva
velmor-city-placeholder = Ciudad de nacimiento
velmor-city-save = Crear
velmor-city-search-map = Buscar en el mapa…
velmor-city-search-map-hint = Le pregunta a OpenStreetMap. Sale una consulta, ahora.
velmor-city-searching = Preguntándole al mapa…
velmor-city-type-to-search = Escribí para buscar una ciudad
velmor-city-tz = Zona horaria
velmor-city-tz-guessed = Deducida de la ciudad conocida más cercana
velmor-contact-needs-name = El contacto necesita un nombre
velmor-pick-city = Elige una ciudad o teclea lat/lon válidas
velmor-pick-contact = Nueva carta: elige o nombra un contacto

## === velmor · lectura de la carta ===
## La lectura arma sus frases con varios mensajes. $quienes vale «dos»
## cuando el texto le habla a dos personas (formas en plural) y «uno» en
## otro caso (tuteo singular); la variante por defecto es [uno].

# Las doce áreas de la vida, dichas como las diría una persona, no como números de casa.

velmor-area-1 = { $quienes ->
    [dos] su manera de arrancar
   *[uno] tu manera de arrancar
}
velmor-area-2 = el dinero
velmor-area-3 = { $quienes ->
    [dos] lo que dicen
   *[uno] lo que dices
}
velmor-area-4 = la familia
velmor-area-5 = { $quienes ->
    [dos] sus afectos
   *[uno] tus afectos
}
velmor-area-6 = { $quienes ->
    [dos] su salud
   *[uno] tu salud
}
velmor-area-7 = la pareja
velmor-area-8 = lo que heredás
velmor-area-9 = { $quienes ->
    [dos] sus creencias
   *[uno] tus creencias
}
velmor-area-10 = la carrera
velmor-area-11 = el apoyo de los otros
velmor-area-12 = { $quienes ->
    [dos] lo que cargan sin haberlo elegido
   *[uno] lo que cargas sin haberlo elegido
}

# Cada área nombrada como vía: por dónde algo llega a otra área (velmor-frase-via, velmor-frase-rebote).

velmor-via-1 = { $quienes ->
    [dos] su manera de plantarse
   *[uno] tu manera de plantarte
}
velmor-via-2 = { $quienes ->
    [dos] lo que ya tienen
   *[uno] lo que ya tienes
}
velmor-via-3 = { $quienes ->
    [dos] lo que dicen
   *[uno] lo que dices
}
velmor-via-4 = { $quienes ->
    [dos] su familia
   *[uno] tu familia
}
velmor-via-5 = { $quienes ->
    [dos] lo que les gusta hacer
   *[uno] lo que te gusta hacer
}
velmor-via-6 = el trabajo diario
velmor-via-7 = { $quienes ->
    [dos] quien esté a su lado
   *[uno] quien esté a tu lado
}
velmor-via-8 = { $quienes ->
    [dos] lo que otros les dejan
   *[uno] lo que otros te dejan
}
velmor-via-9 = lo lejano
velmor-via-10 = { $quienes ->
    [dos] su carrera
   *[uno] tu carrera
}
velmor-via-11 = { $quienes ->
    [dos] la gente que les apoya
   *[uno] la gente que te apoya
}
velmor-via-12 = { $quienes ->
    [dos] lo que no eligieron
   *[uno] lo que no elegiste
}

# Las fuerzas, por lo que hacen en una persona; el nombre del planeta va aparte (velmor-planeta-).

velmor-fuerza-chiron = { $quienes ->
    [dos] su herida
   *[uno] tu herida
}
velmor-fuerza-jupiter = { $quienes ->
    [dos] su confianza
   *[uno] tu confianza
}
velmor-fuerza-mars = { $quienes ->
    [dos] su empuje
   *[uno] tu empuje
}
velmor-fuerza-mercury = { $quienes ->
    [dos] su cabeza
   *[uno] tu cabeza
}
velmor-fuerza-moon = { $quienes ->
    [dos] lo que sienten
   *[uno] lo que sientes
}
velmor-fuerza-neptune = { $quienes ->
    [dos] lo que les disuelve
   *[uno] lo que te disuelve
}
velmor-fuerza-north_node = { $quienes ->
    [dos] hacia dónde van
   *[uno] hacia dónde vas
}
velmor-fuerza-pluto = { $quienes ->
    [dos] lo que les transforma
   *[uno] lo que te transforma
}
velmor-fuerza-saturn = { $quienes ->
    [dos] su límite
   *[uno] tu límite
}
velmor-fuerza-south_node = { $quienes ->
    [dos] de dónde vienen
   *[uno] de dónde vienes
}
velmor-fuerza-sun = { $quienes ->
    [dos] su voluntad
   *[uno] tu voluntad
}
velmor-fuerza-uranus = { $quienes ->
    [dos] lo que les sacude
   *[uno] lo que te sacude
}
velmor-fuerza-venus = { $quienes ->
    [dos] lo que les gusta
   *[uno] lo que te gusta
}

# Nombres propios de los cuerpos, para conectar la paráfrasis con el planeta.

velmor-planeta-chiron = Quirón
velmor-planeta-jupiter = Júpiter
velmor-planeta-mars = Marte
velmor-planeta-mercury = Mercurio
velmor-planeta-moon = la Luna
velmor-planeta-neptune = Neptuno
velmor-planeta-pluto = Plutón
velmor-planeta-saturn = Saturno
velmor-planeta-sun = el Sol
velmor-planeta-uranus = Urano
velmor-planeta-venus = Venus

# Ejes de los perfiles del corpus (velmor-eje- más la clave del eje).

velmor-eje-afecto = el afecto
velmor-eje-cuerpo = el cuerpo
velmor-eje-expansion = { $quienes ->
    [dos] lo que les abre
   *[uno] lo que te abre
}
velmor-eje-impulso = el empuje
velmor-eje-limite = los límites
velmor-eje-material = lo material
velmor-eje-mente = la cabeza
velmor-eje-origen = { $quienes ->
    [dos] su origen
   *[uno] tu origen
}
velmor-eje-publico = { $quienes ->
    [dos] lo que se ve de ustedes
   *[uno] lo que se ve de ti
}
velmor-eje-transformacion = { $quienes ->
    [dos] lo que les cambia
   *[uno] lo que te cambia
}
velmor-eje-vinculo = los vínculos

velmor-angulo-asc = { $quienes ->
    [dos] { $fuerza } es lo primero que se ve de ustedes, antes de que abran la boca
   *[uno] { $fuerza } es lo primero que se ve de ti, antes de que abras la boca
}
velmor-angulo-desc = { $quienes ->
    [dos] { $fuerza } es lo que buscan en el otro, y lo que el otro les trae
   *[uno] { $fuerza } es lo que buscas en el otro, y lo que el otro te trae
}
velmor-angulo-fondo = { $quienes ->
    [dos] { $fuerza } está en su raíz, en lo que no muestran
   *[uno] { $fuerza } está en tu raíz, en lo que no muestras
}
velmor-angulo-mc = { $quienes ->
    [dos] { $fuerza } es lo que la gente reconoce de ustedes ahí afuera
   *[uno] { $fuerza } es lo que la gente reconoce de ti ahí afuera
}

velmor-falta-agua = { $quienes ->
    [dos] no tienen ni una fuerza en agua: lo que sienten no les llega con nombre puesto
   *[uno] no tienes ni una fuerza en agua: lo que sientes no te llega con nombre puesto
}
velmor-falta-aire = { $quienes ->
    [dos] no tienen ni una fuerza en aire: poner las cosas en palabras les cuesta más que tenerlas claras
   *[uno] no tienes ni una fuerza en aire: poner las cosas en palabras te cuesta más que tenerlas claras
}
velmor-falta-fuego = { $quienes ->
    [dos] no tienen ni una fuerza en fuego: el arranque y el entusiasmo los van a tener que buscar
   *[uno] no tienes ni una fuerza en fuego: el arranque y el entusiasmo los vas a tener que buscar
}
velmor-falta-tierra = { $quienes ->
    [dos] no tienen ni una fuerza en tierra: lo concreto y lo sostenido no les salen solos
   *[uno] no tienes ni una fuerza en tierra: lo concreto y lo sostenido no te salen solos
}
velmor-sola-agua = { $quienes ->
    [dos] toda el agua pasa por { $fuerza }: lo que sienten sale todo de ahí
   *[uno] toda el agua pasa por { $fuerza }: lo que sientes sale todo de ahí
}
velmor-sola-aire = todo el aire pasa por { $fuerza }: pensar y decir las cosas sale de ahí
velmor-sola-fuego = todo el fuego pasa por { $fuerza }: el arranque sale de ahí
velmor-sola-tierra = toda la tierra pasa por { $fuerza }: lo concreto sale de ahí

velmor-fase-creciendo = { $quienes ->
    [dos] lo que sienten va detrás de lo que quieren, y le cuesta alcanzarlo
   *[uno] lo que sientes va detrás de lo que quieres, y le cuesta alcanzarlo
}
velmor-fase-enfrentada = { $quienes ->
    [dos] lo que quieren y lo que sienten se miran de frente, cada uno entero
   *[uno] lo que quieres y lo que sientes se miran de frente, cada uno entero
}
velmor-fase-junta = { $quienes ->
    [dos] lo que quieren y lo que sienten empujan para el mismo lado, sin mirarse
   *[uno] lo que quieres y lo que sientes empujan para el mismo lado, sin mirarse
}
velmor-fase-menguando = { $quienes ->
    [dos] lo que quieren destila lo que ya vivieron, más que lo que les falta
   *[uno] lo que quieres destila lo que ya viviste, más que lo que te falta
}
velmor-luna-creciendo = luna creciente
velmor-luna-enfrentada = luna llena
velmor-luna-junta = luna nueva
velmor-luna-menguando = luna menguante

velmor-hemisferio-bajo = { $quienes ->
    [dos] casi todo lo suyo se cocina puertas adentro, antes de que nadie lo vea
   *[uno] casi todo lo tuyo se cocina puertas adentro, antes de que nadie lo vea
}
velmor-hemisferio-occidental = { $quienes ->
    [dos] lo suyo llega por los otros: casi todo cae del lado del encuentro
   *[uno] lo tuyo llega por los otros: casi todo cae del lado del encuentro
}
velmor-hemisferio-oriental = { $quienes ->
    [dos] lo suyo arranca de ustedes: casi todo cae del lado de la iniciativa propia
   *[uno] lo tuyo arranca de ti: casi todo cae del lado de la iniciativa propia
}
velmor-hemisferio-sobre = { $quienes ->
    [dos] casi todo lo suyo pasa a la vista, en el trato con los demás
   *[uno] casi todo lo tuyo pasa a la vista, en el trato con los demás
}

velmor-modo-cardinal = { $quienes ->
    [dos] empiezan cosas todo el tiempo; terminarlas es otro asunto
   *[uno] empiezas cosas todo el tiempo; terminarlas es otro asunto
}
velmor-modo-fijo = { $quienes ->
    [dos] sostienen lo que empiezan, y por eso mismo les cuesta soltarlo
   *[uno] sostienes lo que empiezas, y por eso mismo te cuesta soltarlo
}
velmor-modo-mutable = { $quienes ->
    [dos] se adaptan a lo que venga, y les cuesta quedarse quietos en algo
   *[uno] te adaptas a lo que venga, y te cuesta quedarte quieto en algo
}

# Frases armadas; $fuerza, $area, $donde y $via ya llegan traducidos.

velmor-frase-a-la-vista = { $fuerza } se te nota desde afuera, sobre todo en { $donde }
velmor-frase-asunto = { $base }, y tiene más que ver con { $asunto }
velmor-frase-concentra = { $quienes ->
    [dos] tienen { $cuantas } fuerzas puestas en { $area }: { $fuerzas }
   *[uno] tienes { $cuantas } fuerzas puestas en { $area }: { $fuerzas }
}
velmor-frase-descarga = { $quienes ->
    [dos] arrastran una tensión que termina descargando en { $area }
   *[uno] arrastras una tensión que termina descargando en { $area }
}
velmor-frase-gobierna = { $quienes ->
    [dos] si algo los define es { $fuerza }, y se juega en { $donde }
   *[uno] si algo te define es { $fuerza }, y se juega en { $donde }
}
velmor-frase-potencian = { $fuerzas } se empujan mutuamente, casi sin que lo intentes
velmor-frase-prestan = { $fuerzas } se prestan lo que a la otra le falta
velmor-frase-rebote = { $fuerza } no toca { $area }, pero sí a { $via }, que la gobierna: llega igual, de rebote
velmor-frase-suelto = { $quienes ->
    [dos] en { $area } van por su cuenta: { $fuerza } no negocia con el resto
   *[uno] en { $area } vas por tu cuenta: { $fuerza } no negocia con el resto
}
velmor-frase-terreno-comodo = { $quienes ->
    [dos] { $fuerza } está en su propio terreno: ahí no les cuesta nada
   *[uno] { $fuerza } está en su propio terreno: ahí no te cuesta nada
}
velmor-frase-terreno-comodo-pl = { $quienes ->
    [dos] { $fuerza } están en su propio terreno: ahí no les cuesta nada
   *[uno] { $fuerza } están en su propio terreno: ahí no te cuesta nada
}
velmor-frase-terreno-contrapelo = { $fuerza } trabaja a contrapelo, siempre un poco incómoda
velmor-frase-terreno-contrapelo-pl = { $fuerza } trabajan a contrapelo, siempre un poco incómodas
velmor-frase-todo-pasa = { $quienes ->
    [dos] al final todo les pasa por { $fuerza }: es el filtro de la carta entera
   *[uno] al final todo te pasa por { $fuerza }: es el filtro de la carta entera
}
velmor-frase-traban = { $fuerzas } se traban entre sí: cuando una tira, la otra frena
velmor-frase-via = lo que pasa con { $via } termina decidiendo { $area }
velmor-frase-via-pl = lo que pasa con { $via } termina decidiendo { $area }

# Qué hace el cuerpo que llega ($llega) sobre la fuerza que toca ($toca); tono duro o blando.

velmor-verbo-blando = { $llega } acompaña a { $toca }
velmor-verbo-duro = { $llega } le hace peso a { $toca }
velmor-verbo-jupiter-blando = { $llega } le abre camino a { $toca }
velmor-verbo-jupiter-duro = { $llega } agranda { $toca } más de lo que conviene
velmor-verbo-neptune-blando = { $llega } ablanda { $toca }, y entra algo que no es cálculo
velmor-verbo-neptune-duro = { $llega } desdibuja { $toca }: cuesta ver con qué estás tratando
velmor-verbo-pluto-blando = { $llega } renueva { $toca } desde abajo
velmor-verbo-pluto-duro = { $llega } da vuelta { $toca } y no lo devuelve igual
velmor-verbo-saturn-blando = { $llega } le da forma a { $toca }, de a poco y para quedarse
velmor-verbo-saturn-duro = { $llega } le pide tiempo a { $toca }: todo tarda más
velmor-verbo-uranus-blando = { $llega } destraba { $toca } por donde no mirabas
velmor-verbo-uranus-duro = { $llega } descoloca { $toca } sin aviso

# Marcos de tiempo: $dicho es la frase verbal de velmor-verbo-.

velmor-marco-ahora = por estos meses { $dicho }, y no es para siempre
velmor-marco-anio = este año { $dicho }
velmor-marco-etapa = en esta etapa de tu vida { $dicho }; es lento y se siente por dentro
velmor-marco-otro = de esa persona, { $dicho }

# Cantidades de 2 a 9 (quien llama limita a 9).

velmor-num-2 = dos
velmor-num-3 = tres
velmor-num-4 = cuatro
velmor-num-5 = cinco
velmor-num-6 = seis
velmor-num-7 = siete
velmor-num-8 = ocho
velmor-num-9 = nueve

velmor-leyenda-adverso = pesa
velmor-leyenda-callado = no se midió
velmor-leyenda-favorable = empuja

velmor-casa-n = casa { $n }
velmor-del-anio = en la vuelta de este año, { $frase }
velmor-del-vinculo = como pareja, { $frase }
velmor-hacia-adentro = { $quienes ->
    [dos] { $fuerza } trabaja hacia adentro: revisan antes de soltarlo, y muchas veces no lo sueltan
   *[uno] { $fuerza } trabaja hacia adentro: revisas antes de soltarlo, y muchas veces no lo sueltas
}
velmor-lectura = Lo que dice esta carta
velmor-mas-alta = { $quienes ->
    [dos] { $fuerza } es lo más alto de su cielo, y lo que más se les nota de lejos
   *[uno] { $fuerza } es lo más alto de tu cielo, y lo que más se te nota de lejos
}
velmor-pasando = Lo que está pasando
velmor-sin-embargo = y sin embargo, { $frase }
velmor-y = y

## === velmor · nombres para lectores de pantalla ===
## Lo que un lector de pantalla dice de los controles que solo muestran un dibujo.

velmor-a11y-zoom-out = Alejar
velmor-a11y-zoom-in = Acercar
velmor-a11y-zoom-reset = Restablecer el zoom
velmor-a11y-orbit-left = Girar a la izquierda
velmor-a11y-orbit-right = Girar a la derecha
velmor-a11y-orbit-up = Girar hacia arriba
velmor-a11y-orbit-down = Girar hacia abajo
velmor-a11y-orbit-reset = Restablecer la orientación
velmor-a11y-orbit-north = Norte arriba
velmor-a11y-wheel = Rueda de la carta
velmor-a11y-calendar = Calendario
velmor-a11y-hour-up = Una hora más
velmor-a11y-hour-down = Una hora menos
velmor-a11y-minute-up = Un minuto más
velmor-a11y-minute-down = Un minuto menos
velmor-a11y-statement = Afirmación
velmor-a11y-statement-add = Añadir afirmación
velmor-a11y-statement-remove = Quitar afirmación
velmor-a11y-unsure = Sin decidir
velmor-a11y-house-open = Ver las preguntas de la casa { $casa }
velmor-a11y-house-close = Ocultar las preguntas de la casa { $casa }
velmor-a11y-new-chart-in = Nueva carta en «{ $nombre }»

## === velmor · nombres de lo que dibujan las celdas ===
## Lo que un lector de pantalla dice de una celda que muestra un glifo, y las
## frases con que lee las filas de las tablas de aspectos, cuerpos y ángulos.

# Cuerpos y ángulos por su clave (velmor-cuerpo- más la clave del cuerpo).
velmor-cuerpo-sun = Sol
velmor-cuerpo-moon = Luna
velmor-cuerpo-mercury = Mercurio
velmor-cuerpo-venus = Venus
velmor-cuerpo-earth = Tierra
velmor-cuerpo-mars = Marte
velmor-cuerpo-jupiter = Júpiter
velmor-cuerpo-saturn = Saturno
velmor-cuerpo-uranus = Urano
velmor-cuerpo-neptune = Neptuno
velmor-cuerpo-pluto = Plutón
velmor-cuerpo-chiron = Quirón
velmor-cuerpo-ceres = Ceres
velmor-cuerpo-pallas = Palas
velmor-cuerpo-juno = Juno
velmor-cuerpo-vesta = Vesta
velmor-cuerpo-lilith = Lilith
velmor-cuerpo-north_node = Nodo Norte
velmor-cuerpo-south_node = Nodo Sur
velmor-cuerpo-asc = Ascendente
velmor-cuerpo-mc = Medio Cielo
velmor-cuerpo-desc = Descendente
velmor-cuerpo-ic = Fondo del Cielo

# Signos por su clave.
velmor-signo-aries = Aries
velmor-signo-taurus = Tauro
velmor-signo-gemini = Géminis
velmor-signo-cancer = Cáncer
velmor-signo-leo = Leo
velmor-signo-virgo = Virgo
velmor-signo-libra = Libra
velmor-signo-scorpio = Escorpio
velmor-signo-sagittarius = Sagitario
velmor-signo-capricorn = Capricornio
velmor-signo-aquarius = Acuario
velmor-signo-pisces = Piscis

# Aspectos por su clave, en minúscula porque van dentro de la frase.
velmor-aspecto-conjunction = conjunción
velmor-aspecto-opposition = oposición
velmor-aspecto-trine = trígono
velmor-aspecto-square = cuadratura
velmor-aspecto-sextile = sextil
velmor-aspecto-quincunx = quincuncio
velmor-aspecto-semi_sextile = semisextil
velmor-aspecto-semi_square = semicuadratura
velmor-aspecto-sesquiquadrate = sesquicuadratura
velmor-aspecto-quintile = quintil
velmor-aspecto-biquintile = biquintil
velmor-aspecto-septile = septil

# Frases de las filas; los argumentos ya llegan traducidos.
velmor-a11y-aspect = { $a } { $aspecto } { $b }
velmor-a11y-orb = orbe { $orbe }
velmor-a11y-orb-topo = orbe topocéntrico { $orbe }
velmor-a11y-applying = aplicativo
velmor-a11y-separating = separativo
velmor-a11y-position = { $cuerpo } en { $grados } { $signo }
velmor-a11y-retrograde = retrógrado
velmor-a11y-dignity-domicile = en domicilio
velmor-a11y-dignity-exaltation = en exaltación
velmor-a11y-dignity-detriment = en exilio
velmor-a11y-dignity-fall = en caída
velmor-a11y-close-tab = cerrar { $nombre }

## === velmor · mosaicos y paneles ===
## Mosaicos de la carta, relato con IA y paneles de astronomía.

velmor-astrocarto-leyenda = MC sólido · IC punteado · Asc/Desc curvas · • lugar natal
velmor-copiar = copiar
velmor-enable-uranian = Activa la capa «Uraniano» (menú Capas) para ver los grupos del dial de 90°.
velmor-lectura-vacia = No encuentro nada que distinga a esta carta todavía. Hace falta que el modelo traiga las cúspides y los cuerpos natales.
velmor-relato-aviso = Lo de arriba sale de plantillas y no puede inventar. Esto lo escribió un modelo con esas mismas frases y la consigna de no agregar nada — carealos.
velmor-relato-btn = redactar con IA
velmor-relato-pidiendo = redactando…
velmor-relato-titulo = Lo mismo, tejido por IA
velmor-sun-below-horizon = Sol bajo el horizonte — sin sombra
velmor-tema-donde-pesa = Dónde pesa tu vida
velmor-tema-fuerzas = Cómo se llevan tus fuerzas
velmor-tema-quien-sos = Quién eres
velmor-tema-se-te-nota = Lo que se te nota
velmor-tide-equilibrium-note = MVP: fuerza generadora, sin respuesta hidrodinámica de la cuenca.

## === tesvar-filechooser · el selector de archivos ===
## La ventana propia del selector, cuando el escritorio no ofrece la suya.

tesvar-filechooser-empty = La carpeta está vacía
tesvar-filechooser-folder = Carpeta
tesvar-filechooser-list = Contenido de la carpeta
tesvar-filechooser-name = Nombre
tesvar-filechooser-open = Abrir
tesvar-filechooser-replace = Reemplazar
tesvar-filechooser-replace-question = «{ $name }» ya existe. ¿Reemplazarlo?
tesvar-filechooser-save = Guardar
tesvar-filechooser-up = Subir
