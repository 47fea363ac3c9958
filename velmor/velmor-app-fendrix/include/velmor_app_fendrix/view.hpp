#pragma once
// velmor_app_fendrix::view — the tool-panel tiles, one header per tile group.

#include "velmor_app_fendrix/view/aspectos.hpp"
#include "velmor_app_fendrix/view/carta.hpp"
#include "velmor_app_fendrix/view/cualidades.hpp"
#include "velmor_app_fendrix/view/filas.hpp"
#include "velmor_app_fendrix/view/lectura.hpp"
#include "velmor_app_fendrix/view/mensajes.hpp"
