// pelorane-gl-floor: the least a program can do to show a frame here, the floor the start of a
// small world is measured against: opens a GLX window of the size of Pelorane's view, clears it,
// draws one triangle, shows the frame and ends.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "pelorane-gl-floor: no display\n");
    return 1;
  }
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, None};
  XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
  if (!visual) {
    std::fprintf(stderr, "pelorane-gl-floor: no GLX visual\n");
    return 1;
  }
  const Window root = RootWindow(display, visual->screen);
  XSetWindowAttributes settings{};
  settings.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
  settings.event_mask = ExposureMask;
  constexpr unsigned kWidth = 640;
  constexpr unsigned kHeight = 480;
  const Window window =
      XCreateWindow(display, root, 0, 0, kWidth, kHeight, 0, visual->depth, InputOutput,
                    visual->visual, CWColormap | CWEventMask, &settings);
  XStoreName(display, window, "pelorane-gl-floor");
  XMapWindow(display, window);
  GLXContext context = glXCreateContext(display, visual, nullptr, True);
  glXMakeCurrent(display, window, context);
  XEvent event;
  do {
    XNextEvent(display, &event);
  } while (event.type != Expose);
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(0.2F, 0.3F, 0.4F, 1.0F);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBegin(GL_TRIANGLES);
  glColor3f(1, 0.5F, 0);
  glVertex2f(-0.5F, -0.5F);
  glVertex2f(0.5F, -0.5F);
  glVertex2f(0, 0.5F);
  glEnd();
  glXSwapBuffers(display, window);
  glFinish();
  glXMakeCurrent(display, None, nullptr);
  glXDestroyContext(display, context);
  XCloseDisplay(display);
  return 0;
}
