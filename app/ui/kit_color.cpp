/*
 * Converts colours between the workflow model and the interface kit by copying red, green, blue
 * and alpha unchanged.
 */
#include "ui/kit_color.h"

vistrel::KZColor kitColorOf(const WorkflowColor& color) {
    return vistrel::KZColor(color.red, color.green, color.blue, color.alpha);
}

WorkflowColor workflowColorOf(const vistrel::KZColor& color) {
    return {.red = color.red8(),
            .green = color.green8(),
            .blue = color.blue8(),
            .alpha = color.alpha8()};
}
