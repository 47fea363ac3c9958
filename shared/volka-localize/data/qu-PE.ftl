# volka-localize — qu-PE: quechua sureño (runasimi, qhichwa Chanka-Qullaw)
#
# NOTA PARA QUIEN REVISE: este catálogo es un punto de partida, escrito por
# alguien que no tiene el quechua como lengua materna. Pedimos a una persona
# que lo hable con fluidez que lo corrija. Lo más delicado: la pluralización,
# los sufijos ergativos y los sufijos de cortesía.
#
# Grafía: alfabeto oficial de tres vocales (a, i, u). Convención de ids como en
# el catálogo es-PE: kebab-case, ASCII, estables.

## === compartido ===
## Etiquetas genéricas compartidas por todos los programas del ecosistema. Una
## aplicación crea ids propios, con su nombre y un guion delante (velmor-…),
## sólo para los textos que no encuentra entre los compartidos.

cancel = Qulluchiy

## === velmor · núcleo de la aplicación ===
## Líneas de estado: la acción y, tras los dos puntos, el resultado.

velmor-afirmacion-no-entendida = Mana ñawinchayta atinichu. Kawsay suyun pisin, allin icha mana allin kasqanpas pisin.
velmor-afirmacion-sin-area = Mana yachanichu mayqin kawsay suyumanta rimasqanta. Kay simikunawan qillqay: qullqi, qhali kay, wawqi-pana, wasi, masi, llamk'ay.
velmor-afirmacion-sin-juicio = Imaynan rin, chaymi pisin. Niy allinchu icha mana allinchu: «chaypi mana allintachu rin», «manan hayk'appas kapurqanchu».
velmor-chart-reloaded = Qillqa: waqaychanamanta musuqmanta apamusqa
velmor-city-none = Manan kanchu llaqta chay sutiyuq
velmor-cut-pick-group = Kuchusqa: huk huñuta akllay, chaypi k'askachiy
velmor-cut-select-group = Kuchusqa: maypi churanapaq huñuta akllay, hinaspa k'askachiy
velmor-demo-title = Rikuchina qillqa (Lima)
velmor-dup-pick = Iskaychay: huk qillqata utaq huk riqsisqata akllay
velmor-ephemerides = Ch'askakunap p'unchawnin
velmor-example-opened = Rikuchina qillqa: kichasqa
velmor-filechooser-failed = Archivo akllanaqa mana kutichispa tukurqan
velmor-filechooser-no-answer-dir = Archivo akllanata mana kichayta atikurqanchu: kutichiyninpaq mana maypipas kanchu ({ $razon })
velmor-filechooser-not-started = Archivo akllanata mana kichayta atikurqanchu: tesvar-filechooser mana kanchu
velmor-my-location = Maypi kasqay
velmor-new-group = Musuq huñu
velmor-no-filechooser = velmor: tesvar-filechooser mana qallarichiyta atikurqanchu
velmor-paste-bad-target = K'askachiy: mana allin churana
velmor-paste-no-move = K'askachiy: qillqakunaqa manan riqsisqakuna chawpipi kuyunchu
velmor-paste-nothing = K'askachiy: manan imapas kuchusqachu
velmor-paste-pick-group = K'askachiy: maypi churanapaq huñuta akllay (saphipaqqa ama imatapas akllaychu)
velmor-pick-group-export = Hawaman apanapaq huñuta akllay
velmor-relato-sin-credenciales = Manan kanchu IA-paq kichana (ANTHROPIC_API_KEY, GEMINI_API_KEY, DEEPSEEK_API_KEY…). Hanaq ñawinchayqa kikillanmi llamk'an.
velmor-relato-vacio = IA-qa mana qillqayuq kutichirqan.
velmor-save-no-library = Waqaychay: manan pirwa kichasqachu
velmor-save-pick = Waqaychay: qillqata akllay (hawanpi qillqan) utaq riqsisqata (musuqta ruwan)
velmor-where-am-i = Maypitaq kachkani?

## === velmor · ventana ===
## Menús, paneles, árbol de navegación, hoja de la carta y rectificador.

velmor-about = velmormanta
velmor-afirmacion-placeholder = qullqipi mana allintachu rin
velmor-afirmaciones = Kawsaymanta yachasqa
velmor-afirmaciones-ayuda = P'unchawnin mana kaqtinpas, ch'aska qhawaqqa kaykunatapas llamk'achinmi. Runa willakusqanman hina qillqay: «qullqipi mana allintachu rin», «taytanwan manan hayk'appas allinchu karqan». Sapankataq churasqa pachawan tupachisqa kanqa.
velmor-afirmaciones-mudas = Mana kutichiyniyuqqa manan yanapanchu: chay kawsay suyuqa kay pachapi manan llasachu nitaq llamp'uchu.
velmor-afirmaciones-resumen = { $favor } yanapaq · { $contra } hark'aq · { $mudas } mana kutichiyniyuq
velmor-analysis = T'aqwiy
velmor-angles = K'uchukuna
velmor-apply-to-birth = Paqarimuypi churay
velmor-arc-year-key = Muyu↔wata kichana
velmor-astronomy = Hanaqpacha yachay
velmor-clear-selection = Akllasqata qichuy
velmor-control-a = Qhawana A — rikch'aykuna
velmor-control-a-coincide = { $signo } rikch'ayninkunaqa kay pacha qusqan 1 wasiwanmi tupan.
velmor-control-a-difiere = Rikch'aykunaqa { $rasgos } ninmi, 1 wasitaq { $actual } ukhupi kachkan.
velmor-control-a-estimado = 1° = 4 minutu nisqawan yupasqa. Lluqsimuqqa manan kikillanchu kuyun: maymanchus rinanta yachanapaqmi, manan chiqap pachata tarinapaqchu.
velmor-control-a-lejos = { $horas } ura: chayqa manañan allichaychu, huk paqarimuy pachañan. Manaraq kuyuchishaspa willakuyta qhawapay.
velmor-control-a-pregunta = Uyanpi mayqin unanchaytataq rikunki? Rikch'aykunaqa Intimanta, 1 wasip unanchayninmantawanmi hamun.
velmor-control-a-sol = Intipas { $signo } ukhupin kachkan: paylla uyata sut'inchachkanman. Kay qhawanamanta ama imatapas tukuchiychu.
velmor-control-b = Qhawana B — chunka iskayniyuq ruwaykuna
velmor-control-b-comportamientos = Kay runaqa { $n } sapi ruwaykunayuqmi
velmor-control-b-fallan = { $casas } wasikuna manan tupanchu
velmor-control-b-faltan = Pisillan pantan, runataq chunka iskayniyuqmanta aswan ruwaykunayuq: yaqapaschá chunka iskayniyuqllata ñawinchachkanku. Manan kay pachachu.
velmor-control-b-hora = 1 wasip unanchaynin pantasqa: pachata kuyuchina.
velmor-control-b-pasa = Chunka iskayninkuna tupan: pachaqa kay qhawanata atipan.
velmor-control-b-sin-datos = Wakin wasikunata kutichiy, qhawana imatapas ninanpaq.
velmor-control-c = Qhawana C — sapanka ch'aska mayqin wasimanta
velmor-control-c-ninguno = Manan mayqin ch'askapas wasi qallariyman iskayrayanapaq hina asuykunchu.
velmor-control-d = Qhawana D — munay → ruway
velmor-control-e = Qhawana E — wasi qallariykuna chawpipi siqikuna
velmor-control-e-ascensional = wichaq (tawa kaq rikuy)
velmor-control-e-ecliptico = inti ñan (kimsa kaq rikuy)
velmor-control-e-resumen = { $dim }: { $fuera } hawamanta rikukuq, { $dentro } ukhu kawsaymanta
velmor-control-e-sin-ascensional = Kay allpa t'aqa mana kaqtinqa, tawa kaq rikuyqa manan kanchu: wichaq t'aqata hap'ichiy.
velmor-control-f-titulo = F · inti ñanpi ({ $n })
velmor-control-fh = Qhawana F, H — pisi-puriq ch'askakuna wasi qallariykunapi
velmor-control-fh-calcular = { $edad } watapi yupay
velmor-control-fh-vacio = Manan mayqin pisi-puriq ch'askapas 0°30′ muyupi wasi qallariyta llamink'unchu, utaq manaraq yupasqachu.
velmor-control-h-titulo = H · wichaqkuna, 0°, 180° chayllam ({ $n })
velmor-coord-labels = Siqikunap sutinkuna
velmor-data-tree = Willakuykunap sach'an
velmor-delete-chart = Qillqata chinkachiy
velmor-delete-contact = Riqsisqata chinkachiy
velmor-delete-group = Huñuta chinkachiy
velmor-delete-selection = Akllasqata chinkachiy
velmor-empty = (ch'usaq)
velmor-enable-fixed-stars = «Mana kuyuq ch'askakuna» t'aqata hap'ichiy (T'aqakuna akllana).
velmor-enable-lots = «Rakikuna» t'aqata hap'ichiy (T'aqakuna akllana).
velmor-enable-midpoints = «Chawpikuna» t'aqata hap'ichiy (T'aqakuna akllana).
velmor-harmonic = Tupanakuy
velmor-mosaic = t'aqa-t'aqa
velmor-nadir = Uray (pacha siqip uranpi kuskan)
velmor-new-chart = Musuq qillqa
velmor-new-chart-example = Musuq qillqa (rikuchina)
velmor-new-contact = Musuq riqsisqa
velmor-new-group-item = Musuq huñu
velmor-new-subgroup = Musuq uchuy huñu
velmor-no-place = (mana llaqtayuq)
velmor-no-root-layout = mana saphi churayniyuq
velmor-paste-here = Kaypi k'askachiy
velmor-print = Ñit'iy
velmor-radix-asc = Wichaq saphi (VavavozOV)
velmor-rect-needs-event = Allichaq: huk kaqllatapas churay (wata) utaq huk willakuyta
velmor-rect-needs-sweep = Allichaq: ñawpaqta pichaykuyta purichiy
velmor-reload-chart = Qillqata waqaychanamanta musuqmanta apamuy
velmor-reload-from-disk = Waqaychanamanta musuqmanta apamuy
velmor-remove-from-body = Akllasqata ch'askamanta qichuy
velmor-rotation = Muyuy
velmor-sabana-sin-corpus = Apamusqa yachay huñuqa manan mayqin ñawpa rikch'aytapas yuyaynin riqsichisqata apanchu.
velmor-sabana-sin-corpus-hint = Mast'anaqa yachay huñu sutichasqan rikuykunawanmi ruwakun. Ñawpa rikch'aykuna mana kaqtinqa, manan ima pampapas hatarichinapaq kanchu.
velmor-save-to-library = Qillqata pirwapi waqaychay
velmor-see-nadir = Urayta qhaway ↓
velmor-see-triggers = qallarichiqkunata qhaway
velmor-see-zenith = Hanaqta qhaway ↑
velmor-sheet-to-bw = Yana-yuraq ñit'inapaq
velmor-sheet-to-color = Llimp'iwan qhaway
velmor-sky-computing = Qhawaqpa hanaqpachan — yupachkan…
velmor-tabs = p'anqakuna
velmor-tile-carta = qillqa
velmor-tools-panel = Llamk'anakunap t'aqan
velmor-tree = SACH'A
velmor-use-now = Kunan pachata llamk'achiy (kunan)
velmor-zenith = Hanaq (rikukuq hanaqpacha)

## === velmor · diálogos y ciudades ===
## Diálogos de carta y contacto, y el buscador de ciudades.

velmor-bad-date = Mana allin p'unchaw (AAAA-MM-DD nisqata qillqay)
velmor-bad-time = Mana allin pacha (HH:MM nisqata qillqay)
velmor-chart-new = Musuq qillqa
velmor-chart-today = Kunan p'unchawpa qillqan
velmor-city-cancel = Qulluchiy
velmor-city-choose = Listamanta llaqtata akllay
velmor-city-country = Suyu (AR, PE, ES…)
velmor-city-create = Kay llaqtata ruway…
velmor-city-create-hint = Siqinkunawan. Hamuq kutipaq waqaychasqa kanqa.
velmor-city-lat = Wichay-uray siqi
velmor-city-lon = Inti-lluqsiy siqi
velmor-city-map-failed = Suyu siq'ita tapuyta mana atikurqanchu
velmor-city-name = Suti
velmor-city-new = Musuq llaqta
velmor-city-placeholder = Paqarimusqa llaqta
velmor-city-save = Ruway
velmor-city-search-map = Suyu siq'ipi maskay…
velmor-city-search-map-hint = OpenStreetMap-ta tapun. Huk tapuylla, kunallan.
velmor-city-searching = Suyu siq'ita tapuchkan…
velmor-city-type-to-search = Llaqta maskanapaq qillqay
velmor-city-tz = Pacha suyu
velmor-city-tz-guessed = Aswan qayllapi riqsisqa llaqtamanta yuyaykusqa
velmor-contact-needs-name = Riqsisqaqa sutinta munan
velmor-pick-city = Llaqtata akllay utaq allin lat/lon qillqay
velmor-pick-contact = Musuq qillqa: riqsisqata akllay utaq sutichay

## === velmor · lectura de la carta ===
## Segunda persona informal (-yki, -nki), como el es-PE. El quechua no usa
## $quienes: las mismas palabras sirven para una persona y para dos. Los
## sufijos se pegan a los argumentos ({ $fuerza }qa, { $area }pi) porque los
## argumentos llegan también en quechua.

# Las doce áreas de la vida.

velmor-area-1 = qallariyniykipa ñannin
velmor-area-2 = qullqi
velmor-area-3 = rimasqayki
velmor-area-4 = ayllu
velmor-area-5 = khuyakusqaykikuna
velmor-area-6 = qhali kayniyki
velmor-area-7 = masiyki
velmor-area-8 = ñawpaqkunap saqisqan
velmor-area-9 = iñiyniykikuna
velmor-area-10 = llamk'ay ñanniyki
velmor-area-11 = hukkunap yanapaynin
velmor-area-12 = mana akllaspa q'ipisqayki

# Las áreas como vías.

velmor-via-1 = sayayniyki
velmor-via-2 = kapuqniyki
velmor-via-3 = rimasqayki
velmor-via-4 = aylluyki
velmor-via-5 = ruwayta munasqayki
velmor-via-6 = p'unchaw llamk'ay
velmor-via-7 = waqtaykipi kaq
velmor-via-8 = hukkunap saqisusqayki
velmor-via-9 = karupi kaq
velmor-via-10 = llamk'ay ñanniyki
velmor-via-11 = yanapasuqniyki runakuna
velmor-via-12 = mana akllasqayki

# Las fuerzas, por lo que hacen en una persona.

velmor-fuerza-chiron = k'iriyki
velmor-fuerza-jupiter = sinchi sunquyki
velmor-fuerza-mars = kallpayki
velmor-fuerza-mercury = umayki
velmor-fuerza-moon = sunquykipi kaq
velmor-fuerza-neptune = chulluchisuqniyki
velmor-fuerza-north_node = maymanchus rinki
velmor-fuerza-pluto = t'ikrasuqniyki
velmor-fuerza-saturn = saywayki
velmor-fuerza-south_node = maymantachus hamunki
velmor-fuerza-sun = munayniyki
velmor-fuerza-uranus = chhapchisuqniyki
velmor-fuerza-venus = kusichisuqniyki

# Nombres de los cuerpos, adaptados a la grafía quechua.

velmor-planeta-chiron = Kirun
velmor-planeta-jupiter = Hupitir
velmor-planeta-mars = Marti
velmor-planeta-mercury = Mirkuryu
velmor-planeta-moon = Killa
velmor-planeta-neptune = Niptunu
velmor-planeta-pluto = Plutun
velmor-planeta-saturn = Saturnu
velmor-planeta-sun = Inti
velmor-planeta-uranus = Uranu
velmor-planeta-venus = Ch'aska

velmor-eje-afecto = khuyay
velmor-eje-cuerpo = kurku
velmor-eje-expansion = kichasuqniyki
velmor-eje-impulso = kallpa
velmor-eje-limite = saywakuna
velmor-eje-material = kapuqkuna
velmor-eje-mente = uma
velmor-eje-origen = saphiyki
velmor-eje-publico = hawamanta rikukuqniyki
velmor-eje-transformacion = t'ikrasuqniyki
velmor-eje-vinculo = watanakuykuna

velmor-angulo-asc = { $fuerza }qa runakuna ñawpaqta rikusqanmi, manaraq rimachkaptiyki
velmor-angulo-desc = { $fuerza }qa hukkunapi maskasqaykim, hukkunapas chayta apamusunkim
velmor-angulo-fondo = { $fuerza }qa saphiykipin kachkan, mana rikuchisqaykipi
velmor-angulo-mc = { $fuerza }qa runakuna hawapi riqsisqankum

velmor-falta-agua = yakupiqa manan huk kallpallapas kanchu: sunquykipi kaqqa manan sutiyuqchu chayamun
velmor-falta-aire = wayrapiqa manan huk kallpallapas kanchu: simiman churayqa sut'ita yachaymantaqa aswan sasa
velmor-falta-fuego = ninapiqa manan huk kallpallapas kanchu: qallariytapas kusikuytapas maskanaykim kanqa
velmor-falta-tierra = allpapiqa manan huk kallpallapas kanchu: chiqap kaqpas takyaq kaqpas manan kikinmantachu lluqsin
velmor-sola-agua = tukuy yakuqa { $fuerza } ukhuntam pasan: sunquykipi kaqqa chaymantam lluqsin
velmor-sola-aire = tukuy wayraqa { $fuerza } ukhuntam pasan: yuyaypas rimaypas chaymantam lluqsin
velmor-sola-fuego = tukuy ninaqa { $fuerza } ukhuntam pasan: qallariyqa chaymantam lluqsin
velmor-sola-tierra = tukuy allpaqa { $fuerza } ukhuntam pasan: chiqap kaqqa chaymantam lluqsin

velmor-fase-creciendo = sunquykipi kaqqa munasqaykip qhipantan rin, hinaspa sasatan aypan
velmor-fase-enfrentada = munasqaykipas sunquykipi kaqpas uyapuranakunku, sapankanku hunt'a
velmor-fase-junta = munasqaykipas sunquykipi kaqpas huk ñanllamanmi tanqanku, mana qhawanakuspa
velmor-fase-menguando = munasqaykiqa kawsasqaykitan ch'uwanchan, pisisqaykimantaqa aswan
velmor-luna-creciendo = wiñaq killa
velmor-luna-enfrentada = hunt'a killa
velmor-luna-junta = musuq killa
velmor-luna-menguando = wañuq killa

velmor-hemisferio-bajo = yaqa tukuy kaqniykiqa wasi ukhupin wayk'ukun, manaraq pipas rikuchkaptin
velmor-hemisferio-occidental = kaqniykiqa hukkunantam chayamun: yaqa tukuy imapas tinkuypi kan
velmor-hemisferio-oriental = kaqniykiqa qanmantam qallarin: yaqa tukuy imapas kikiykip qallariyniykipi kan
velmor-hemisferio-sobre = yaqa tukuy kaqniykiqa rikukuqpin pasan, hukkunawan kawsaypi

velmor-modo-cardinal = sapa kutim imatapas qallarinki; tukuchiyqa huk rimaymi
velmor-modo-fijo = qallarisqaykita takyachinki, chayraykutaq kacharinaykiqa sasa
velmor-modo-mutable = hamuqman hina tupachikunki, imallapipas takyayqa sasa

# Frases armadas; los argumentos llegan en quechua.

velmor-frase-a-la-vista = { $fuerza }qa hawamanta rikukun, aswantaqa { $donde }pi
velmor-frase-asunto = { $base }, aswantaq { $asunto }wan tupan
velmor-frase-concentra = { $area }pi { $cuantas } kallpakunayuqmi kanki: { $fuerzas }
velmor-frase-descarga = huk chutarikuytan q'ipinki, { $area }pi tukukuq
velmor-frase-gobierna = imapas riqsichisunki chayqa { $fuerza }mi, { $donde }pitaq pukllakun
velmor-frase-potencian = { $fuerzas }qa tanqanakunku, yaqa mana kallpachakuptiykipas
velmor-frase-prestan = { $fuerzas }qa hukninpa pisisqanta mañanakunku
velmor-frase-rebote = { $fuerza }qa manan { $area }ta llamink'unchu, { $via }tam ichaqa, chaytaq kamachin: kikillanmi chayan, t'inkispa
velmor-frase-suelto = { $area }pi sapallaykim purinki: { $fuerza }qa manan hukkunawan rimanakunchu
velmor-frase-terreno-comodo = { $fuerza }qa kikin allpanpin kachkan: chaypiqa manan imapas sasachu
velmor-frase-terreno-comodo-pl = { $fuerza }qa kikin allpankupin kachkanku: chaypiqa manan imapas sasachu
velmor-frase-terreno-contrapelo = { $fuerza }qa t'ikrasqa ñanpin llamk'an, sapa kuti huk chikan mana kusisqa
velmor-frase-terreno-contrapelo-pl = { $fuerza }qa t'ikrasqa ñanpin llamk'anku, sapa kuti huk chikan mana kusisqa
velmor-frase-todo-pasa = tukukuypiqa tukuy imapas { $fuerza } ukhuntam pasan: qillqa hunt'ap suysunanmi
velmor-frase-traban = { $fuerzas }qa hark'anakunku: hukninqa aysan, hukninqa sayachin
velmor-frase-via = { $via }wan imachus kaqmi { $area }ta tukukuypi akllan
velmor-frase-via-pl = { $via }wan imachus kaqmi { $area }ta tukukuypi akllan

# Qué hace el cuerpo que llega ($llega) sobre la fuerza que toca ($toca).

velmor-verbo-blando = { $llega }qa { $toca }wan kuska purin
velmor-verbo-duro = { $llega }qa { $toca }ta llasachin
velmor-verbo-jupiter-blando = { $llega }qa { $toca }paq ñanta kichan
velmor-verbo-jupiter-duro = { $llega }qa { $toca }ta allinninmanta aswan hatunyachin
velmor-verbo-neptune-blando = { $llega }qa { $toca }ta llamp'uyachin, yupaymanta hawa imapas yaykun
velmor-verbo-neptune-duro = { $llega }qa { $toca }ta phuyuyachin: sasam rikuy imawanchus tinkuchkanki
velmor-verbo-pluto-blando = { $llega }qa { $toca }ta uraymanta musuqyachin
velmor-verbo-pluto-duro = { $llega }qa { $toca }ta t'ikran, manataq kikillantachu kutichin
velmor-verbo-saturn-blando = { $llega }qa { $toca }ta rikch'ayachin, pisi-pisimanta, wiñaypaq
velmor-verbo-saturn-duro = { $llega }qa { $toca }manta pachata mañan: tukuy imapas aswan unaymi
velmor-verbo-uranus-blando = { $llega }qa { $toca }ta kacharichin, mana qhawasqaykimanta
velmor-verbo-uranus-duro = { $llega }qa { $toca }ta mana willaspa chhapchin

velmor-marco-ahora = kay killakunapi { $dicho }, manataq wiñaypaqchu
velmor-marco-anio = kay watapi { $dicho }
velmor-marco-etapa = kawsayniykip kay pachanpi { $dicho }; pisi-pisillan, ukhumanta musyakun
velmor-marco-otro = chay runamanta, { $dicho }

# Cantidades de 2 a 9.

velmor-num-2 = iskay
velmor-num-3 = kimsa
velmor-num-4 = tawa
velmor-num-5 = pichqa
velmor-num-6 = suqta
velmor-num-7 = qanchis
velmor-num-8 = pusaq
velmor-num-9 = isqun

velmor-leyenda-adverso = llasan
velmor-leyenda-callado = mana tupusqa
velmor-leyenda-favorable = tanqan

velmor-casa-n = wasi { $n }
velmor-del-anio = kay wata muyuypi, { $frase }
velmor-del-vinculo = masi hina, { $frase }
velmor-hacia-adentro = { $fuerza }qa ukhumanmi llamk'an: manaraq kacharispa qhawapanki, sapa kutitaq mana kacharinkichu
velmor-lectura = Kay qillqa imatam nin
velmor-mas-alta = { $fuerza }qa hanaqpachaykip aswan hanaqninmi, karumanta aswan rikukuqniykim
velmor-pasando = Imam kunan pasachkan
velmor-sin-embargo = ichaqa, { $frase }
velmor-y = hinallataq

## === velmor · ñawsakunapaq sutikuna ===
## Siq'illayuq kamachikuykunamanta ñawsakunapaq rimaq ima nisqan.

velmor-a11y-zoom-out = Karunchay
velmor-a11y-zoom-in = Qayllachiy
velmor-a11y-zoom-reset = Hatun-kayta kutichiy
velmor-a11y-orbit-left = Lloq'eman muyuy
velmor-a11y-orbit-right = Pañaman muyuy
velmor-a11y-orbit-up = Hanayman muyuy
velmor-a11y-orbit-down = Uraman muyuy
velmor-a11y-orbit-reset = Muyuyta kutichiy
velmor-a11y-orbit-north = Chinchay hanaqpi
velmor-a11y-wheel = Cartaq muyun
velmor-a11y-calendar = Killa-wata
velmor-a11y-hour-up = Huk hora aswan
velmor-a11y-hour-down = Huk hora pisi
velmor-a11y-minute-up = Huk minutu aswan
velmor-a11y-minute-down = Huk minutu pisi
velmor-a11y-statement = Niy
velmor-a11y-statement-add = Niyta yapay
velmor-a11y-statement-remove = Niyta qichuy
velmor-a11y-unsure = Mana akllasqa
velmor-a11y-house-open = { $casa } wasiq tapukuyninkunata qhaway
velmor-a11y-house-close = { $casa } wasiq tapukuyninkunata pakay
velmor-a11y-new-chart-in = Musuq carta «{ $nombre }»-pi

## === velmor · siq'ikunap sutin ===
## Huk siq'iyuq celdamanta ñawsakunapaq rimaq ima nisqan, hinallataq
## aspectokunap, cuerpokunap, k'uchukunap filankunata ima frasewan ñawinchasqan.

# Cuerpokuna, k'uchukuna: velmor-cuerpo- cuerpop claveninwan.
velmor-cuerpo-sun = Inti
velmor-cuerpo-moon = Killa
velmor-cuerpo-mercury = Mirkuryu
velmor-cuerpo-venus = Ch'aska
velmor-cuerpo-earth = Pacha
velmor-cuerpo-mars = Marti
velmor-cuerpo-jupiter = Hupitir
velmor-cuerpo-saturn = Saturnu
velmor-cuerpo-uranus = Uranu
velmor-cuerpo-neptune = Niptunu
velmor-cuerpo-pluto = Plutun
velmor-cuerpo-chiron = Kirun
velmor-cuerpo-ceres = Siris
velmor-cuerpo-pallas = Palas
velmor-cuerpo-juno = Hunu
velmor-cuerpo-vesta = Wista
velmor-cuerpo-lilith = Lilit
velmor-cuerpo-north_node = Chinchay Nodo
velmor-cuerpo-south_node = Qulla Nodo
velmor-cuerpo-asc = Lluqsiq k'uchu
velmor-cuerpo-mc = Hanaq k'uchu
velmor-cuerpo-desc = Yaykuq k'uchu
velmor-cuerpo-ic = Ura k'uchu

# Signokuna.
velmor-signo-aries = Aryis
velmor-signo-taurus = Tawru
velmor-signo-gemini = Himinis
velmor-signo-cancer = Kansir
velmor-signo-leo = Liyu
velmor-signo-virgo = Wirgu
velmor-signo-libra = Liwra
velmor-signo-scorpio = Iskurpiyu
velmor-signo-sagittarius = Sahitaryu
velmor-signo-capricorn = Kaprikurnyu
velmor-signo-aquarius = Akwaryu
velmor-signo-pisces = Piskis

# Aspectokuna, frasep ukhunpi kasqanrayku uchuy qillqawan.
velmor-aspecto-conjunction = tinkuy
velmor-aspecto-opposition = chimpapura
velmor-aspecto-trine = kimsa k'uchu
velmor-aspecto-square = tawa k'uchu
velmor-aspecto-sextile = suqta k'uchu
velmor-aspecto-quincunx = kinkunsu
velmor-aspecto-semi_sextile = kuskan suqta k'uchu
velmor-aspecto-semi_square = kuskan tawa k'uchu
velmor-aspecto-sesquiquadrate = sesqui tawa k'uchu
velmor-aspecto-quintile = pichqa k'uchu
velmor-aspecto-biquintile = iskay pichqa k'uchu
velmor-aspecto-septile = qanchis k'uchu

# Filakunap frasenkuna; argumentokuna runasimipi chayamunku.
velmor-a11y-aspect = { $a } { $aspecto } { $b }
velmor-a11y-orb = orbe { $orbe }
velmor-a11y-orb-topo = tupusintriku orbe { $orbe }
velmor-a11y-applying = asuykuq
velmor-a11y-separating = karunyaq
velmor-a11y-position = { $cuerpo } { $signo }pi { $grados }
velmor-a11y-retrograde = kutiq
velmor-a11y-dignity-domicile = wasinpi
velmor-a11y-dignity-exaltation = hatunchasqa
velmor-a11y-dignity-detriment = qarqusqa
velmor-a11y-dignity-fall = urmasqa
velmor-a11y-close-tab = { $nombre } wichq'ay

## === velmor · mosaicos y paneles ===
## Mosaicos de la carta, relato con IA y paneles de astronomía.

velmor-astrocarto-leyenda = MC hunt'a · IC ch'iqchi · Asc/Desc k'umu · • paqarimusqa llaqta
velmor-copiar = kaqllachay
velmor-enable-uranian = «Uranumanta» t'aqata hap'ichiy (T'aqakuna akllana), 90° muyup huñunkunata rikunaykipaq.
velmor-lectura-vacia = Manaraqmi imatapas tarinichu kay qillqata sapaqchaq. Wasi qallariykuna, paqarimuy ch'askakunapas manaraq chayamunchu.
velmor-relato-aviso = Hanaq kaqqa rikch'achinakunamantam lluqsin, manataq imatapas yuyaykachiyta atinchu. Kaytaqa IA-m qillqarqan chay kikin rimaykunawan, ama imatapas yapanapaq nisqa — tupachiy.
velmor-relato-btn = IA-wan qillqay
velmor-relato-pidiendo = qillqachkan…
velmor-relato-titulo = Kikinmi, IA-wan awasqa
velmor-sun-below-horizon = Inti pacha siqip uranpi — mana llantuyuq
velmor-tema-donde-pesa = Maypim kawsayniyki llasan
velmor-tema-fuerzas = Imaynatam kallpaykikuna apanakunku
velmor-tema-quien-sos = Pim kanki
velmor-tema-se-te-nota = Imam rikukusunki
velmor-tide-equilibrium-note = MVP: paqarichiq kallpa, qucha ukhup yaku kuyuynin mana yupasqa.

## === tesvar-filechooser · archivo akllana ===
## Akllanaq kikin ventanan, escritorio mana paypa kaqta quptin.

tesvar-filechooser-empty = Carpetaqa ch'usaqmi
tesvar-filechooser-folder = Carpeta
tesvar-filechooser-list = Carpetapi kaqkuna
tesvar-filechooser-name = Suti
tesvar-filechooser-open = Kichay
tesvar-filechooser-replace = Rantinchay
tesvar-filechooser-replace-question = «{ $name }» kashanñam. ¿Rantinchankichu?
tesvar-filechooser-save = Waqaychay
tesvar-filechooser-up = Wichay
