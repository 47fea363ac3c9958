#pragma once
// velmor_app_fendrix::update — the groups of message handlers the frame of
// update() dispatches to, one header each (see update/paso.hpp). A new group
// adds its header here; nothing else in the frame changes.

#include "velmor_app_fendrix/update/marco.hpp"
#include "velmor_app_fendrix/update/vista.hpp"
#include "velmor_app_fendrix/update/rectificacion.hpp"
#include "velmor_app_fendrix/update/lectura.hpp"
#include "velmor_app_fendrix/update/navegacion.hpp"
#include "velmor_app_fendrix/update/dialogos.hpp"
#include "velmor_app_fendrix/update/impresion.hpp"
#include "velmor_app_fendrix/update/menus.hpp"
#include "velmor_app_fendrix/update/paneles.hpp"
