// The painted window as screen readers see it on Linux: ATK objects over
// the core's accessibility model (ui/accessibility.h), which atk-bridge
// publishes on the AT-SPI bus. The objects only translate; the model says
// what exists and does what is asked.
#pragma once

typedef struct _GtkWidget GtkWidget;

namespace zv {

class AccessModel;

// A drawing area whose accessible object shows `model` (which must outlive
// the widget, or the widget be destroyed first).
GtkWidget* newAccessibleArea(AccessModel* model);
// The model of an area made without one, or in place of its own.
void setAccessibleModel(GtkWidget* area, AccessModel* model);
// What the model shows may have changed: the objects catch up soon after,
// and tell the screen reader what changed. Nothing happens while no
// assistive technology has asked for the objects.
void accessibleChanged(GtkWidget* area);

}  // namespace zv
