#pragma once

// Everything the library uses of the engine.
#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/ResourceHook.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"
#include "engine/Transition.h"
#include "engine/Types.h"
#include "engine/UserDefault.h"
#include "engine/View.h"

#if __has_include("engine/EngineWidgets.h")
#include "engine/EngineWidgets.h"
#endif
