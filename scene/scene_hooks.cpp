/*
 * Defines the shared hook table, whose entries all begin as null.
 */
#include "scene/scene_hooks.h"

SceneHookTable SceneHooks;
