#pragma once
// velmor_app_fendrix::nav_ops — the chart tabs above the central area. Main
// thread, inside update; every operation takes the model by mutable
// reference. A key is open in at most one tab; keyless tabs may repeat, and
// there is always at least one tab.
//
//   compute_render(m, chart)   engine::compute with the model's options and
//                              partner (partner_tab's chart when it names a
//                              tab); the error text is dropped
//   activate_tab(m, i)         makes tab i current: chart, chart_key and the
//                              selected node ("h:" + id, or the today key),
//                              the current-chart file written, every tab
//                              recomputed, the astronomy and stars marked
//                              dirty. i past the end does nothing
//   close_chart_tab(m, i)      removes tab i and activates its neighbour; the
//                              only tab becomes a keyless copy of the current
//                              chart
//   do_cargar(m, id)           the library chart id: its tab when open, else a
//                              new tab from the store; on any failure status
//                              "no se pudo cargar carta: {id}"
//   open_hoy_chart(m, key, label, lat, lon)
//                              the chart of this moment at the place, in the
//                              key's tab (refreshed in place) and current;
//                              no file written, nothing else recomputed
//   open_add_hoy(m)            the form that adds a today location

#include <cstddef>
#include <string>
#include <string_view>

#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::nav_ops {

velmor_render::RenderModel compute_render(const model::Model& m, const velmor_model::Chart& chart);
void activate_tab(model::Model& m, std::size_t index);
void close_chart_tab(model::Model& m, std::size_t index);
void do_cargar(model::Model& m, std::string_view chart_id);
void open_hoy_chart(model::Model& m, std::string_view hoy_key, std::string label, double latitude_deg,
                    double longitude_deg);
void open_add_hoy(model::Model& m);

}  // namespace velmor_app_fendrix::nav_ops
