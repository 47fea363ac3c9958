#pragma once
// λ1 … λ17 of VSOP2013 (VSOP2013.f): mean longitudes of Mercury, Venus, EMB,
// Mars; of Vesta, Iris, Bamberga, Ceres, Pallas; of Jupiter, Saturn, Uranus,
// Neptune; μ of Pluto's series; the lunar D, F, l. Radians and radians per
// Julian millennium. Shared by the library and the table generator, which
// folds them into each term's phase.

namespace velmor_ephemeris::planets::detail {

inline constexpr double kArgConstant[17] = {
    4.402608631669, 3.176134461576, 1.753470369433, 6.203500014141, 4.091360003050, 1.713740719173,
    5.598641292287, 2.805136360408, 2.326989734620, 0.599546107035, 0.874018510107, 5.481225395663,
    5.311897933164, 0.0,            5.198466400630, 1.627905136020, 2.355555638750};
inline constexpr double kArgRate[17] = {
    26087.90314068555, 10213.28554743445, 6283.075850353215, 3340.612434145457, 1731.170452721855,
    1704.450855027201, 1428.948917844273, 1364.756513629990, 1361.923207632842, 529.6909615623250,
    213.2990861084880, 74.78165903077800, 38.13297222612500, 0.3595362285049309, 77713.77146812050,
    84334.66158130829, 83286.91425719978};

}  // namespace velmor_ephemeris::planets::detail
