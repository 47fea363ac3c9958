# volka-localize — en-US catalog
#
# Ids are kebab-case ASCII, in English and stable; the translation lives in
# the catalogue, not in the id. Comments give context where the id is not
# enough.

## === shared ===
## Generic labels (actions, states, menu words) shared by every program of
## the ecosystem. An application creates ids of its own, prefixed with its
## name and a hyphen (velmor-…), only for texts not found among the shared ones.

cancel = Cancel

## === velmor · application core ===
## Status and error lines: the action, then the outcome after a colon.

velmor-afirmacion-no-entendida = I could not read it. Both the area and the judgement are missing.
velmor-afirmacion-sin-area = I cannot tell which area this is about. Try the topic word: money, health, siblings, home, partner, work.
velmor-afirmacion-sin-juicio = How it goes is missing. Say whether well or badly: «it goes badly there», «never had any».
velmor-chart-reloaded = Chart reloaded from disk
velmor-city-none = No city by that name
velmor-cut-pick-group = Cut — pick a target group and paste
velmor-cut-select-group = Cut — select a target group and paste
velmor-demo-title = Sample chart (Lima)
velmor-dup-pick = Duplicate: select a chart or a contact
velmor-ephemerides = Ephemerides
velmor-example-opened = The example chart is open
velmor-filechooser-failed = The file chooser ended without an answer
velmor-filechooser-no-answer-dir = Could not open the file chooser: no directory for its answer ({ $razon })
velmor-filechooser-not-started = Could not open the file chooser: tesvar-filechooser is missing
velmor-my-location = My location
velmor-new-group = New group
velmor-no-filechooser = velmor: could not launch tesvar-filechooser
velmor-paste-bad-target = Paste: invalid target
velmor-paste-no-move = Paste: charts do not move between contacts
velmor-paste-nothing = Paste: nothing was cut
velmor-paste-pick-group = Paste: pick a target group (or deselect for the root)
velmor-pick-group-export = Select a group to export
velmor-relato-sin-credenciales = No model credential is configured (ANTHROPIC_API_KEY, GEMINI_API_KEY, DEEPSEEK_API_KEY…). The reading above works anyway.
velmor-relato-vacio = The model answered with no text.
velmor-save-no-library = Save: no library is open
velmor-save-pick = Save: select a chart (overwrites) or a contact (creates)
velmor-where-am-i = Where am I?

## === velmor · window ===
## Menus, panels, navigation tree, chart sheet and rectifier.

velmor-about = About velmor
velmor-afirmacion-placeholder = money always goes badly
velmor-afirmaciones = What is known about the life
velmor-afirmaciones-ayuda = Undated things an astrologer uses all the same. Write them as the person told them: «money always goes badly», «never got on with the father». Each one is checked against the time set.
velmor-afirmaciones-mudas = No answer is not in favour: that area comes neither loaded nor relieved at this time.
velmor-afirmaciones-resumen = { $favor } for · { $contra } against · { $mudas } no answer
velmor-analysis = Analysis
velmor-angles = Angles
velmor-apply-to-birth = Apply to the birth
velmor-arc-year-key = Arc↔year key
velmor-astronomy = Astronomy
velmor-clear-selection = Clear the selection
velmor-control-a = Control A — the traits
velmor-control-a-coincide = { $signo } traits match the house 1 this time gives.
velmor-control-a-difiere = The traits say { $rasgos } and house 1 is in { $actual }.
velmor-control-a-estimado = Estimated with 1° = 4 minutes. The Ascendant does not move evenly: good for direction, not for landing on the second.
velmor-control-a-lejos = That is { $horas } hours: no longer rectification but a different birth time. Check the record before moving it.
velmor-control-a-pregunta = Which sign do you see in the face? Traits depend on the Sun and on the sign of house 1.
velmor-control-a-sol = The Sun is in { $signo } too: it may be explaining the face on its own. Conclude nothing from this control.
velmor-control-b = Control B — the twelve behaviours
velmor-control-b-comportamientos = This subject has { $n } basic behaviours
velmor-control-b-fallan = Houses { $casas } do not fit
velmor-control-b-faltan = Few fail and the subject has more than twelve behaviours: they are probably being read twelve. It is not the time.
velmor-control-b-hora = The sign on house 1 is wrong: the time has to move.
velmor-control-b-pasa = All twelve fit: the time passes this control.
velmor-control-b-sin-datos = Answer a few houses for the control to say anything.
velmor-control-c = Control C — which house each body belongs to
velmor-control-c-ninguno = No body is close enough to a cusp to be in doubt.
velmor-control-d = Control D — intention → execution
velmor-control-e = Control E — vectors between cusps
velmor-control-e-ascensional = ascensional (4th dimension)
velmor-control-e-ecliptico = ecliptic (3rd dimension)
velmor-control-e-resumen = { $dim }: { $fuera } observable from outside, { $dentro } of inner life
velmor-control-e-sin-ascensional = Without the topocentric layer there is no fourth dimension to look at: turn the ascensional overlay on.
velmor-control-f-titulo = F · ecliptic ({ $n })
velmor-control-fh = Controls F and H — slow planets on the cusps
velmor-control-fh-calcular = Compute at age { $edad }
velmor-control-fh-vacio = No slow planet touches a cusp within 0°30′, or it has not been computed yet.
velmor-control-h-titulo = H · ascensional, only 0° and 180° ({ $n })
velmor-coord-labels = Coordinate labels
velmor-data-tree = Data tree
velmor-delete-chart = Delete the chart
velmor-delete-contact = Delete the contact
velmor-delete-group = Delete the group
velmor-delete-selection = Delete the selection
velmor-empty = (empty)
velmor-enable-fixed-stars = Turn on the «Fixed stars» layer (Layers menu).
velmor-enable-lots = Turn on the «Lots» layer (Layers menu).
velmor-enable-midpoints = Turn on the «Midpoints» layer (Layers menu).
velmor-harmonic = Harmonic
velmor-mosaic = mosaic
velmor-nadir = Nadir (hemisphere below the horizon)
velmor-new-chart = New chart
velmor-new-chart-example = New chart (example)
velmor-new-contact = New contact
velmor-new-group-item = New group
velmor-new-subgroup = New subgroup
velmor-no-place = (no place)
velmor-no-root-layout = no root layout
velmor-paste-here = Paste here
velmor-print = Printing
velmor-radix-asc = Ascensional radix (VavavozOV)
velmor-rect-needs-event = Rectifier: load at least one event (age) or one statement
velmor-rect-needs-sweep = Rectifier: run the sweep first
velmor-reload-chart = Reload the chart from disk
velmor-reload-from-disk = Reload from disk
velmor-remove-from-body = Remove the selection from the body
velmor-rotation = Rotation
velmor-sabana-sin-corpus = The loaded corpus defines no archetype with a semantic profile.
velmor-sabana-sin-corpus-hint = The sheet is built from the dimensions the corpus names. With no archetypes there is no surface to raise.
velmor-save-to-library = Save the chart to the library
velmor-see-nadir = See the nadir ↓
velmor-see-triggers = see triggers
velmor-see-zenith = See the zenith ↑
velmor-sheet-to-bw = For B/W printer
velmor-sheet-to-color = View in colour
velmor-sky-computing = Observer's sky — computing…
velmor-tabs = tabs
velmor-tile-carta = chart
velmor-tools-panel = Tools panel
velmor-tree = TREE
velmor-use-now = Use the current instant (now)
velmor-zenith = Zenith (visible sky)

## === velmor · dialogs and cities ===
## New-chart and contact dialogs, and the city picker.

velmor-bad-date = Invalid date (use YYYY-MM-DD)
velmor-bad-time = Invalid time (use HH:MM)
velmor-chart-new = New chart
velmor-chart-today = Today's chart
velmor-city-cancel = Cancel
velmor-city-choose = Choose a city from the list
velmor-city-country = Country (AR, PE, ES…)
velmor-city-create = Create this city…
velmor-city-create-hint = With its coordinates. Saved for next time.
velmor-city-lat = Latitude
velmor-city-lon = Longitude
velmor-city-map-failed = Could not reach the map service
velmor-city-name = Name
velmor-city-new = New city
velmor-city-placeholder = Birth city
velmor-city-save = Create
velmor-city-search-map = Search the map…
velmor-city-search-map-hint = Asks OpenStreetMap. One query, right now.
velmor-city-searching = Asking the map…
velmor-city-type-to-search = Type to search for a city
velmor-city-tz = Time zone
velmor-city-tz-guessed = Guessed from the nearest known city
velmor-contact-needs-name = The contact needs a name
velmor-pick-city = Pick a city or type valid lat/lon
velmor-pick-contact = New chart: pick or name a contact

## === velmor · chart reading ===
## The reading builds its sentences from several messages. English ignores
## $quienes: the same words serve one person and two.

# The twelve areas of life, named as a person would say them, not as house numbers.

velmor-area-1 = the way you start things
velmor-area-2 = money
velmor-area-3 = the way you talk
velmor-area-4 = family
velmor-area-5 = your affections
velmor-area-6 = your health
velmor-area-7 = your partner
velmor-area-8 = what you inherit
velmor-area-9 = your beliefs
velmor-area-10 = your career
velmor-area-11 = the backing of others
velmor-area-12 = what you carry without having chosen it

# Each area named as a way by which something reaches another area.

velmor-via-1 = the way you stand
velmor-via-2 = what you already have
velmor-via-3 = the way you talk
velmor-via-4 = your family
velmor-via-5 = what you like doing
velmor-via-6 = daily work
velmor-via-7 = whoever is beside you
velmor-via-8 = what others leave you
velmor-via-9 = what is far away
velmor-via-10 = your career
velmor-via-11 = the people who back you
velmor-via-12 = what you did not choose

# The forces, by what they do in a person; the planet name comes apart (velmor-planeta-).

velmor-fuerza-chiron = your wound
velmor-fuerza-jupiter = your confidence
velmor-fuerza-mars = your drive
velmor-fuerza-mercury = your mind
velmor-fuerza-moon = what you feel
velmor-fuerza-neptune = what dissolves you
velmor-fuerza-north_node = where you are heading
velmor-fuerza-pluto = what transforms you
velmor-fuerza-saturn = your limit
velmor-fuerza-south_node = where you come from
velmor-fuerza-sun = your will
velmor-fuerza-uranus = what shakes you
velmor-fuerza-venus = what you enjoy

velmor-planeta-chiron = Chiron
velmor-planeta-jupiter = Jupiter
velmor-planeta-mars = Mars
velmor-planeta-mercury = Mercury
velmor-planeta-moon = the Moon
velmor-planeta-neptune = Neptune
velmor-planeta-pluto = Pluto
velmor-planeta-saturn = Saturn
velmor-planeta-sun = the Sun
velmor-planeta-uranus = Uranus
velmor-planeta-venus = Venus

velmor-eje-afecto = affection
velmor-eje-cuerpo = the body
velmor-eje-expansion = what opens you up
velmor-eje-impulso = drive
velmor-eje-limite = limits
velmor-eje-material = material things
velmor-eje-mente = the mind
velmor-eje-origen = your origins
velmor-eje-publico = what shows of you
velmor-eje-transformacion = what changes you
velmor-eje-vinculo = bonds

velmor-angulo-asc = { $fuerza } is the first thing people see of you, before you speak
velmor-angulo-desc = { $fuerza } is what you look for in others, and what others bring you
velmor-angulo-fondo = { $fuerza } sits at your root, in what you do not show
velmor-angulo-mc = { $fuerza } is what people recognise of you out there

velmor-falta-agua = not one force in water: what you feel does not arrive already named
velmor-falta-aire = not one force in air: putting things into words costs you more than seeing them clearly
velmor-falta-fuego = not one force in fire: drive and enthusiasm are something you will have to go find
velmor-falta-tierra = not one force in earth: the concrete and the sustained do not come by themselves
velmor-sola-agua = all your water runs through { $fuerza }: everything you feel comes from there
velmor-sola-aire = all your air runs through { $fuerza }: thinking and saying things comes from there
velmor-sola-fuego = all your fire runs through { $fuerza }: your drive comes from there
velmor-sola-tierra = all your earth runs through { $fuerza }: whatever is concrete comes from there

velmor-fase-creciendo = what you feel trails what you want, and struggles to catch up
velmor-fase-enfrentada = what you want and what you feel face each other, each one whole
velmor-fase-junta = what you want and what you feel push the same way, without seeing each other
velmor-fase-menguando = what you want distils what you already lived, more than what you lack
velmor-luna-creciendo = waxing moon
velmor-luna-enfrentada = full moon
velmor-luna-junta = new moon
velmor-luna-menguando = waning moon

velmor-hemisferio-bajo = almost everything of yours happens behind closed doors, before anyone sees it
velmor-hemisferio-occidental = things reach you through others: almost everything falls on the side of encounter
velmor-hemisferio-oriental = things start with you: almost everything falls on the side of your own initiative
velmor-hemisferio-sobre = almost everything of yours happens in plain sight, among others

velmor-modo-cardinal = you start things all the time; finishing them is another matter
velmor-modo-fijo = you sustain what you begin, and for that same reason letting go is hard
velmor-modo-mutable = you adapt to whatever comes, and staying put on one thing is hard

# Composed phrases; $fuerza, $area, $donde and $via arrive already translated.

velmor-frase-a-la-vista = { $fuerza } shows from the outside, above all in { $donde }
velmor-frase-asunto = { $base }, and it has more to do with { $asunto }
velmor-frase-concentra = you have { $cuantas } forces set on { $area }: { $fuerzas }
velmor-frase-descarga = you carry a tension that discharges into { $area }
velmor-frase-gobierna = what defines you is { $fuerza }, and it plays out in { $donde }
velmor-frase-potencian = { $fuerzas } push each other along, almost without you trying
velmor-frase-prestan = { $fuerzas } lend each other what the other lacks
velmor-frase-rebote = { $fuerza } does not touch { $area }, but it does touch { $via }, which rules it: it arrives anyway, by rebound
velmor-frase-suelto = in { $area } you go your own way: { $fuerza } does not negotiate with the rest
velmor-frase-terreno-comodo = { $fuerza } is on home ground: it costs you nothing there
velmor-frase-terreno-comodo-pl = { $fuerza } are on home ground: they cost you nothing there
velmor-frase-terreno-contrapelo = { $fuerza } works against the grain, always a bit uneasy
velmor-frase-terreno-contrapelo-pl = { $fuerza } work against the grain, always a bit uneasy
velmor-frase-todo-pasa = in the end everything passes through { $fuerza }: it is the filter of the whole chart
velmor-frase-traban = { $fuerzas } get in each other's way: when one pulls, the other brakes
velmor-frase-via = what happens with { $via } ends up deciding { $area }
velmor-frase-via-pl = what happens with { $via } ends up deciding { $area }

# What the arriving body ($llega) does to the force it touches ($toca); hard or soft tone.

velmor-verbo-blando = { $llega } goes along with { $toca }
velmor-verbo-duro = { $llega } weighs on { $toca }
velmor-verbo-jupiter-blando = { $llega } opens the way for { $toca }
velmor-verbo-jupiter-duro = { $llega } inflates { $toca } more than is good for it
velmor-verbo-neptune-blando = { $llega } softens { $toca }, and something other than calculation comes in
velmor-verbo-neptune-duro = { $llega } blurs { $toca }: it is hard to see what you are dealing with
velmor-verbo-pluto-blando = { $llega } renews { $toca } from below
velmor-verbo-pluto-duro = { $llega } turns { $toca } over and does not hand it back the same
velmor-verbo-saturn-blando = { $llega } gives { $toca } shape, slowly and for good
velmor-verbo-saturn-duro = { $llega } puts the brakes on { $toca }: everything takes longer
velmor-verbo-uranus-blando = { $llega } unsticks { $toca } from where you were not looking
velmor-verbo-uranus-duro = { $llega } knocks { $toca } off balance without warning

# Time frames: $dicho is the verb phrase of velmor-verbo-.

velmor-marco-ahora = over these months { $dicho }, and it won't last
velmor-marco-anio = this year { $dicho }
velmor-marco-etapa = at this stage of your life { $dicho }; it is slow and felt from within
velmor-marco-otro = from that person, { $dicho }

# Counts from 2 to 9 (the caller caps at 9).

velmor-num-2 = two
velmor-num-3 = three
velmor-num-4 = four
velmor-num-5 = five
velmor-num-6 = six
velmor-num-7 = seven
velmor-num-8 = eight
velmor-num-9 = nine

velmor-leyenda-adverso = weighs
velmor-leyenda-callado = not measured
velmor-leyenda-favorable = pushes

velmor-casa-n = house { $n }
velmor-del-anio = in this year's turn, { $frase }
velmor-del-vinculo = as a couple, { $frase }
velmor-hacia-adentro = { $fuerza } works inwards: you go over it before letting it out, and often you do not
velmor-lectura = What this chart says
velmor-mas-alta = { $fuerza } is the highest point of your sky, and what shows of you from afar
velmor-pasando = What is going on
velmor-sin-embargo = and yet, { $frase }
velmor-y = and

## === velmor · names for screen readers ===
## What a screen reader says of the controls that only show a drawing.

velmor-a11y-zoom-out = Zoom out
velmor-a11y-zoom-in = Zoom in
velmor-a11y-zoom-reset = Reset zoom
velmor-a11y-orbit-left = Turn left
velmor-a11y-orbit-right = Turn right
velmor-a11y-orbit-up = Turn up
velmor-a11y-orbit-down = Turn down
velmor-a11y-orbit-reset = Reset orientation
velmor-a11y-orbit-north = North up
velmor-a11y-wheel = Chart wheel
velmor-a11y-calendar = Calendar
velmor-a11y-hour-up = One hour later
velmor-a11y-hour-down = One hour earlier
velmor-a11y-minute-up = One minute later
velmor-a11y-minute-down = One minute earlier
velmor-a11y-statement = Statement
velmor-a11y-statement-add = Add statement
velmor-a11y-statement-remove = Remove statement
velmor-a11y-unsure = Undecided
velmor-a11y-house-open = Show the questions of house { $casa }
velmor-a11y-house-close = Hide the questions of house { $casa }
velmor-a11y-new-chart-in = New chart in “{ $nombre }”

## === velmor · names of what the cells draw ===
## What a screen reader says of a cell that shows a glyph, and the sentences
## it reads for the rows of the aspects, bodies and angles tables.

# Bodies and angles by key (velmor-cuerpo- plus the body key).
velmor-cuerpo-sun = Sun
velmor-cuerpo-moon = Moon
velmor-cuerpo-mercury = Mercury
velmor-cuerpo-venus = Venus
velmor-cuerpo-earth = Earth
velmor-cuerpo-mars = Mars
velmor-cuerpo-jupiter = Jupiter
velmor-cuerpo-saturn = Saturn
velmor-cuerpo-uranus = Uranus
velmor-cuerpo-neptune = Neptune
velmor-cuerpo-pluto = Pluto
velmor-cuerpo-chiron = Chiron
velmor-cuerpo-ceres = Ceres
velmor-cuerpo-pallas = Pallas
velmor-cuerpo-juno = Juno
velmor-cuerpo-vesta = Vesta
velmor-cuerpo-lilith = Lilith
velmor-cuerpo-north_node = North Node
velmor-cuerpo-south_node = South Node
velmor-cuerpo-asc = Ascendant
velmor-cuerpo-mc = Midheaven
velmor-cuerpo-desc = Descendant
velmor-cuerpo-ic = Imum Coeli

# Signs by key.
velmor-signo-aries = Aries
velmor-signo-taurus = Taurus
velmor-signo-gemini = Gemini
velmor-signo-cancer = Cancer
velmor-signo-leo = Leo
velmor-signo-virgo = Virgo
velmor-signo-libra = Libra
velmor-signo-scorpio = Scorpio
velmor-signo-sagittarius = Sagittarius
velmor-signo-capricorn = Capricorn
velmor-signo-aquarius = Aquarius
velmor-signo-pisces = Pisces

# Aspects by key, lower case as they stand inside the sentence.
velmor-aspecto-conjunction = conjunction
velmor-aspecto-opposition = opposition
velmor-aspecto-trine = trine
velmor-aspecto-square = square
velmor-aspecto-sextile = sextile
velmor-aspecto-quincunx = quincunx
velmor-aspecto-semi_sextile = semi-sextile
velmor-aspecto-semi_square = semi-square
velmor-aspecto-sesquiquadrate = sesquiquadrate
velmor-aspecto-quintile = quintile
velmor-aspecto-biquintile = biquintile
velmor-aspecto-septile = septile

# Row sentences; the arguments arrive already translated.
velmor-a11y-aspect = { $a } { $aspecto } { $b }
velmor-a11y-orb = orb { $orbe }
velmor-a11y-orb-topo = topocentric orb { $orbe }
velmor-a11y-applying = applying
velmor-a11y-separating = separating
velmor-a11y-position = { $cuerpo } at { $grados } { $signo }
velmor-a11y-retrograde = retrograde
velmor-a11y-dignity-domicile = in domicile
velmor-a11y-dignity-exaltation = exalted
velmor-a11y-dignity-detriment = in detriment
velmor-a11y-dignity-fall = in fall
velmor-a11y-close-tab = close { $nombre }

## === velmor · tiles and panels ===
## Chart tiles, the AI narrative and the astronomy panels.

velmor-astrocarto-leyenda = MC solid · IC dashed · Asc/Desc curves · • natal place
velmor-copiar = copy
velmor-enable-uranian = Turn on the «Uranian» layer (Layers menu) to see the 90° dial's groups.
velmor-lectura-vacia = Nothing distinctive found yet. The model needs to bring the cusps and the natal bodies.
velmor-relato-aviso = The text above comes from templates and cannot invent. This one was written by a model from those same sentences, told to add nothing — compare them.
velmor-relato-btn = write with AI
velmor-relato-pidiendo = writing…
velmor-relato-titulo = The same, woven by AI
velmor-sun-below-horizon = Sun below the horizon — no shadow
velmor-tema-donde-pesa = Where your life weighs
velmor-tema-fuerzas = How your forces get along
velmor-tema-quien-sos = Who you are
velmor-tema-se-te-nota = What shows
velmor-tide-equilibrium-note = MVP: generating force, without the basin's hydrodynamic response.

## === tesvar-filechooser · the file chooser ===
## The chooser's own window, when the desktop offers none of its own.

tesvar-filechooser-empty = The folder is empty
tesvar-filechooser-folder = Folder
tesvar-filechooser-list = Folder contents
tesvar-filechooser-name = Name
tesvar-filechooser-open = Open
tesvar-filechooser-replace = Replace
tesvar-filechooser-replace-question = “{ $name }” already exists. Replace it?
tesvar-filechooser-save = Save
tesvar-filechooser-up = Up
