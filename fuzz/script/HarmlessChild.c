/* The only program the outside-world fuzz target lets RUN and SHELL start: it does nothing. */
int main(void) {
  return 0;
}
