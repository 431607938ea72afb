/*
 * Keeps two linked lists, listeners and controllers, and offers each active controller's message
 * down the first until a listener handles it. The nodes carry their own links, so a node must
 * outlive its listing and stay in one registry at a time. During delivery two file-wide pointers
 * hold the next listener and controller, and the Remove calls move them on when they unlink that
 * very node.
 */
#include "framework/input/InputRegistry.h"

namespace {

// Unlinks a node of a doubly linked list with head `head`; false when the
// node is not in it.
template <class T>
bool Unlink(T** head, T* node) {
    if (!node) {
        return false;
    }
    // The walk proves membership. A node with cleared links looks like a list's head, and
    // unlinking it unchecked would set the head to null and drop the whole list.
    bool bListed = false;
    for (T* n = *head; n; n = n->next) {
        if (n == node) {
            bListed = true;
            break;
        }
    }
    if (!bListed) {
        return false;
    }
    if (node->prev) {
        node->prev->next = node->next;
    } else {
        *head = node->next;
    }
    if (node->next) {
        node->next->prev = node->prev;
    }
    node->prev = node->next = nullptr;
    return true;
}

// The listener and controller to be served after the current ones, so that a
// removal during delivery moves the walk on instead of breaking it.
InputListener* sNextToOffer = nullptr;
InputController* sNextController = nullptr;

} // namespace

// Clears the links, so the listener must not be listed at this point. Without a registry it is
// only prepared, for a later AddListener.
void InputListener::Init(QEProp* target, short newPriority, InputRegistry* registry) {
    prop = target;
    callback = nullptr;
    kind = KIND_PROP;
    priority = newPriority;
    prev = next = nullptr;
    if (registry) {
        registry->AddListener(this);
    }
}

void InputListener::InitCallback(void (*target)(InputMessage*), short newPriority, InputRegistry* registry) {
    prop = nullptr;
    callback = target;
    kind = KIND_CALLBACK;
    priority = newPriority;
    prev = next = nullptr;
    if (registry) {
        registry->AddListener(this);
    }
}

void InputController::Init(QEProp* owner, PXInput* newInput, InputRegistry* registry) {
    prop = owner;
    input = newInput;
    prev = next = nullptr;
    if (registry) {
        registry->AddController(this);
    }
}

void InputRegistry::AddListener(InputListener* listener) {
    if (!listener) {
        return;
    }
    InputListener* before = nullptr; // the last listener that stays in front
    InputListener* at = listeners;
    // The strict comparison stops at the first equal priority: a new 5 joining 1, 5, 5 goes
    // between the 1 and the first 5.
    while (at && at->priority < listener->priority) {
        before = at;
        at = at->next;
    }
    listener->prev = before;
    listener->next = at;
    if (at) {
        at->prev = listener;
    }
    if (before) {
        before->next = listener;
    } else {
        listeners = listener;
    }
}

bool InputRegistry::RemoveListener(InputListener* listener) {
    // Read first, because Unlink clears the links.
    InputListener* after = listener ? listener->next : nullptr;
    if (!Unlink(&listeners, listener)) {
        return false;
    }
    if (listener == sNextToOffer) {
        sNextToOffer = after;
    }
    return true;
}

void InputRegistry::AddController(InputController* controller) {
    if (!controller) {
        return;
    }
    controller->prev = nullptr;
    controller->next = controllers;
    if (controllers) {
        controllers->prev = controller;
    }
    controllers = controller;
}

bool InputRegistry::RemoveController(InputController* controller) {
    InputController* after = controller ? controller->next : nullptr;
    if (!Unlink(&controllers, controller)) {
        return false;
    }
    if (controller == sNextController) {
        sNextController = after;
    }
    return true;
}

void InputRegistry::Update() const {
    if (!listeners || !controllers) {
        return;
    }
    // A listener may run a registry's update of its own.
    InputListener* outerNext = sNextToOffer;
    InputController* outerController = sNextController;
    for (InputController* c = controllers; c; c = sNextController) {
        sNextController = c->next;
        if (!c->bActive) {
            continue;
        }
        InputMessage message(c);
        for (InputListener* l = listeners; l; l = sNextToOffer) {
            // Stored before the call, since the listener may unlink itself and lose its links. A
            // listener added right behind the current one misses this message.
            sNextToOffer = l->next;
            if (l->kind == InputListener::KIND_PROP) {
                if (l->prop) {
                    l->prop->Message(&message);
                }
            } else if (l->callback) {
                l->callback(&message);
            }
            if (message.bHandled) {
                break;
            }
        }
    }
    // Restores the walk of an update that was running around this one; for the outermost both
    // return to null.
    sNextToOffer = outerNext;
    sNextController = outerController;
}
