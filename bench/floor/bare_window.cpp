// The floor of the window start-up: a program that only opens an SDL window the way
// the console does (video and events, the surface sent to the window system), shows
// it once and ends, with the status the programs end with when their keys run out.
#include <SDL.h>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                                   864, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
  if (!s) return 1;
  SDL_FillRect(s, nullptr, 0);
  SDL_UpdateWindowSurface(w);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 3;
}
