/*
 * Withdraws each progress event from the binding's single instance when the event is destroyed.
 */
#include "download/EngineEvent.h"

#include "download/EngineBinding.h"

EngineProgressEvent::~EngineProgressEvent()
{
    EngineBinding::instance().forgetProgress(this);
}
