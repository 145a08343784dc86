#pragma once

#include <QPoint>

struct _XDisplay;

// The pointer and the keyboard of the X server, driven through its XTest
// extension on a connection of its own: the program receives the events as
// from a person's mouse and keyboard.
class XInput
{
public:
    XInput();
    ~XInput();
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    // whether the server offers the extension
    bool available() const;
    // moves the pointer to a point of the screen
    void moveTo(const QPoint &global);
    // moves the pointer there in small steps from where it is, as a hand
    // moves a mouse: a menu opens a submenu only for a pointer seen moving
    void glideTo(const QPoint &global);
    void press();
    void release();

private:
    void send();

    _XDisplay *display;
    QPoint at;
};
